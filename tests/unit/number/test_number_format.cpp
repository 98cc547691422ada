#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "number/bit_cast.h"
#include "number/number.h"
#include "number_oracle.h"

namespace plaxen {
namespace {

struct NumberCase {
  std::uint32_t bits;
  const char* item;  // the number item: the number text and its one trailing blank
};

std::string number_item(std::uint32_t bits) {
  return number_text(plaxen::bit_cast<Single>(bits)) + " ";
}

// Each expected item is also put to the sweep's oracle, which must accept it.
void expect_items(std::initializer_list<NumberCase> cases) {
  testing::NumberOracle oracle;
  for (const NumberCase& c : cases) {
    const std::string_view item = c.item;
    EXPECT_EQ(number_item(c.bits), item) << std::hex << "bits " << c.bits;
    EXPECT_EQ(oracle.fault(c.bits, item.substr(0, item.size() - 1)), "")
        << std::hex << "bits " << c.bits;
  }
}

TEST(NumberText, ZeroAndSign) {
  expect_items({
      {0x00000000, " 0 "},
      {0x80000000, " 0 "},  // negative zero has no sign
      {0x3F800000, " 1 "},
      {0xBF800000, "-1 "},
  });
}

TEST(NumberText, FixedForm) {
  expect_items({
      {0x40200000, " 2.5 "},
      {0x3F000000, " .5 "},  // no 0 before the point
      {0xBE800000, "-.25 "},
      {0x44960000, " 1200 "},  // zeros before the point are written
      {0x47F1205A, " 123456.7 "},
      {0x4996B438, " 1234567 "},
      {0x4B18967F, " 9999999 "},   // largest Single below 10^7
      {0x3C4A4533, " .0123456 "},  // seven places after the point
      {0x33D6BF95, " .0000001 "},  // seven places after the point, the value a little above
  });
}

TEST(NumberText, RoundingFromTheExactValue) {
  expect_items({
      {0x3EAAAAAB, " .3333333 "},  // rounded down
      {0x3F2AAAAB, " .6666667 "},  // rounded up
      {0x3DCCCCCD, " .1 "},        // trailing zeros dropped
      {0x4996B43C, " 1234568 "},   // an exact half rounds up
      {0x4996B444, " 1234569 "},   // and up, not to the even digit
      {0xC996B444, "-1234569 "},   // away from zero for negative values
      // Just below a half, by less than a unit in the 15th digit: rounds down. A first
      // rounding to 8 to 15 digits would make these exact halves.
      {0x36AFC14F, " 5.23791E-06 "},
      {0x614DE861, " 2.373954E+20 "},
      // The only other magnitudes that a first rounding to 15 digits turns into halves.
      {0x095F9550, " 2.691285E-33 "},
      {0x0B0BBD52, " 2.691285E-32 "},
      {0x651F8DB3, " 4.709188E+22 "},
  });
}

TEST(NumberText, ExponentForm) {
  expect_items({
      {0x4B189680, " 1E+07 "},  // 10^7
      {0x4B3C614E, " 1.234568E+07 "},
      {0xCB3C614E, "-1.234568E+07 "},  // the longest item
      {0x4B800000, " 1.677722E+07 "},
      {0x34210FB0, " 1.5E-07 "},  // eight places after the point would be needed
      {0x322BCC77, " 1E-08 "},
      {0x3C4A457E, " 1.234567E-02 "},
      {0xAF24ED3F, "-1.5E-10 "},
      {0x7F7FFFFF, " 3.402823E+38 "},  // largest finite Single
      {0x00800000, " 1.175494E-38 "},  // smallest normal
      {0x00000001, " 1.401298E-45 "},  // smallest subnormal
  });
}

// The form is chosen on the rounded digits, after any carry.
TEST(NumberText, FormFollowsTheRoundedDigits) {
  expect_items({
      {0x51BA43B7, " 1E+11 "},         // 99999997952: carry through all seven digits
      {0x3C23D70A, " .01 "},           // .009999999776: carried, two places, fixed form
      {0x3DCCCCCC, " 9.999999E-02 "},  // .0999999940: no carry, eight places needed
  });
}

// The oracle that judges the sweep must reject texts that are wrong in any one respect.
TEST(NumberOracle, RejectsWrongTexts) {
  struct WrongText {
    std::uint32_t bits;
    const char* text;
  };
  const WrongText wrong_texts[] = {
      // digits
      {0x4996B444, " 1234568"},       // the half rounded to even
      {0x36AFC14F, " 5.237911E-06"},  // rounded twice
      {0x3C23D70A, " 9.999999E-03"},  // the carry missed
      {0x4B18967F, " 1E+07"},         // 9999999 carried
      {0x3F800000, " 2"},
      // sign position
      {0x3F000000, "-.5"},
      {0xBF000000, " .5"},
      {0x80000000, "-0"},
      {0x3F000000, ".5"},
      // form and layout
      {0x3F000000, " 0.5"},
      {0x4B189680, " 10000000"},
      {0x44960000, " 1.2E+03"},
      {0x34210FB0, " .00000015"},
      {0x4B189680, " 1.0E+07"},
      {0x3DCCCCCD, " .1000000"},
      {0x3DCCCCCD, " .1."},
      {0x00000001, " 1.4E-045"},
      {0x00000001, " 1.401298e-45"},
      {0x3F800000, " 1E+00"},
      {0x3F800000, " 1."},
      {0x00000000, " 00"},
  };
  testing::NumberOracle oracle;
  for (const WrongText& c : wrong_texts) {
    EXPECT_NE(oracle.fault(c.bits, c.text), "")
        << std::hex << "bits " << c.bits << " \"" << c.text << '"';
  }
}

}  // namespace
}  // namespace plaxen
