#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exact_parse.h"
#include "number/bit_cast.h"
#include "number/number.h"

namespace plaxen {
namespace {

std::uint32_t bits_of(Single value) { return plaxen::bit_cast<std::uint32_t>(value); }

// A typed line that converts to a value; `rest` is what stays after it ("" for a valid line).
struct ValueCase {
  std::string text;
  std::uint32_t bits;
  std::string rest;
};

const std::string zeros_254(254, '0');

const std::vector<ValueCase> value_cases = {
    // Nothing but signs, points or zeros: +0 whatever the sign.
    {"", 0x00000000, ""},
    {"   ", 0x00000000, ""},
    {"-", 0x00000000, ""},
    {"+", 0x00000000, ""},
    {".", 0x00000000, ""},
    {"-0", 0x00000000, ""},
    {"0.000E5", 0x00000000, ""},
    {"E5", 0x00000000, ""},
    {"-E5", 0x00000000, ""},
    // Blanks are ignored inside a decimal number, capitals and small letters alike.
    {"1.5", 0x3FC00000, ""},
    {"1 2 3", 0x42F60000, ""},
    {"- 2 . 5", 0xC0200000, ""},
    {"  7  ", 0x40E00000, ""},
    {"1e3", 0x447A0000, ""},
    {"1E+3", 0x447A0000, ""},
    {"1 d 3", 0x447A0000, ""},
    {"1 e - 3", 0x3A83126F, ""},
    {"1E", 0x3F800000, ""},
    {"1E-", 0x3F800000, ""},
    // The second point: taken before any digit, left in the rest after one.
    {"..", 0x00000000, ""},
    {"...", 0x00000000, "."},
    {"..5", 0x00000000, "5"},
    {".5.", 0x3F000000, "."},
    {"1.2.3", 0x3F99999A, ".3"},
    // Text that is not one number stays in the rest; a sign without a letter is no exponent.
    {"12 , 5", 0x41400000, ", 5"},
    {"1,2", 0x3F800000, ",2"},
    {"abc", 0x00000000, "abc"},
    {"5x", 0x40A00000, "x"},
    {"5 x ", 0x40A00000, "x "},
    {"1+3", 0x3F800000, "+3"},
    {"1E3E3", 0x447A0000, "E3"},
    // Range ends: the largest Single, subnormals, underflow to a zero that keeps the sign;
    // an exponent saturates at 32767 instead of wrapping.
    {"3.4028235E38", 0x7F7FFFFF, ""},
    {"1E-40", 0x000116C2, ""},
    {"1e-45", 0x00000001, ""},
    {"7e-46", 0x00000000, ""},
    {"1E-46", 0x00000000, ""},
    {"-1E-46", 0x80000000, ""},
    {"1E-400", 0x00000000, ""},
    {"1E-99999", 0x00000000, ""},
    {"1E-32769", 0x00000000, ""},
    {"1E-65536", 0x00000000, ""},
    // Digits after the 18th are dropped: the value just above a Single tie becomes the tie.
    {"12345678901234567899", 0x5F2B54AA, ""},
    {"1.0000000596046447753906250001", 0x3F800000, ""},
    {"1.000000059604644887", 0x3F800000, ""},  // the 19th digit would lift the double off the tie
    // 18 digits just above the tie 1 + 2^-24: the double step rounds onto the tie, and the
    // Single step takes the even neighbour 1.
    {"1.00000005960464478", 0x3F800000, ""},
    // 2^54 + 2^30 + 1, an integer that is not a double: rounded to the double 2^54 + 2^30
    // (a Single tie) and then to the even Single 2^54.
    {"18014399583223809", 0x5A800000, ""},
    // Long digit runs move k by up to 255 places.
    {zeros_254 + "1", 0x3F800000, ""},
    {"." + std::string(250, '0') + "1E260", 0x4E6E6B28, ""},
    // Type suffixes, with blanks before them.
    {"5%", 0x40A00000, ""},
    {"5 %", 0x40A00000, ""},
    {"0%", 0x00000000, ""},
    {"-0&", 0x00000000, ""},
    {"32767%", 0x46FFFE00, ""},
    {"-32768%", 0xC7000000, ""},
    {"2147483647&", 0x4F000000, ""},
    {"-2147483648&", 0xCF000000, ""},
    {"3!", 0x40400000, ""},
    {"3#", 0x40400000, ""},
    {"1D3#", 0x447A0000, ""},
    {"!", 0x00000000, ""},
    {"3!!", 0x40400000, "!"},
    // Radix numbers: 16-bit reading up to &HFFFF, 32-bit above; a minus negates mod 2^32.
    {"&H1F", 0x41F80000, ""},
    {"&h1f", 0x41F80000, ""},
    {"  &H1F  ", 0x41F80000, ""},
    {"&HFFFF", 0xBF800000, ""},
    {"&H8000", 0xC7000000, ""},
    {"&H10000", 0x47800000, ""},
    {"&H7FFFFFFF", 0x4F000000, ""},
    {"&HFFFFFFFF", 0xBF800000, ""},
    {"&H-10", 0xC1800000, ""},
    {"&H-80000000", 0xCF000000, ""},
    {"&17", 0x41700000, ""},
    {"&O17", 0x41700000, ""},
    {"&o17", 0x41700000, ""},
    {"&O37777777777", 0xBF800000, ""},
    {"&", 0x00000000, ""},
    {"&H", 0x00000000, ""},
    {"&H 1F", 0x00000000, "1F"},
    {"&9", 0x00000000, "9"},
    {"&x", 0x00000000, "x"},
    // Radix suffixes: "&" needs a digit and the typed sign kept, "%" also the 16-bit range.
    {"&H1F %", 0x41F80000, ""},
    {"&H!", 0x00000000, ""},
    {"&HFFFF&", 0xBF800000, ""},
    {"&HFFFF%", 0xBF800000, ""},
    {"&H-1&", 0xBF800000, ""},
    {"&H-1%", 0xBF800000, ""},
    {"&H-0%", 0x00000000, ""},
};

TEST(ParseNumber, ValuesAndRests) {
  for (const ValueCase& c : value_cases) {
    const ParsedNumber parsed = parse_number(c.text);
    EXPECT_EQ(parsed.error, NumberError::none) << c.text;
    EXPECT_EQ(bits_of(parsed.value), c.bits) << c.text;
    EXPECT_EQ(parsed.rest, c.rest) << c.text;
  }
}

struct ErrorCase {
  std::string text;
  NumberError error;
};

const std::vector<ErrorCase> error_cases = {
    // Too large for a Single, for a double, or beyond the extended scaling's limit.
    {"3.5E38", NumberError::overflow},
    {"1E39", NumberError::overflow},
    {"1E400", NumberError::overflow},
    {"1E32768", NumberError::overflow},
    {"1E65536", NumberError::overflow},
    {"1" + zeros_254, NumberError::overflow},
    {"1.8E308!", NumberError::overflow},
    {"1E400x", NumberError::overflow},
    // Below 2^128 - 2^103, but the 18 digits round onto it as a double and then up.
    {"3.4028235677973366E38", NumberError::overflow},
    // Radix numbers past 32 bits, or a minus before more than 2^31.
    {"&H100000000", NumberError::overflow},
    {"&H100000000%", NumberError::overflow},
    {"&O40000000000", NumberError::overflow},
    {"&H-80000001", NumberError::overflow},
    // Integer suffixes on what is not an integer of their range; checked before overflow.
    {"40000%", NumberError::suffix_mismatch},
    {"32768%", NumberError::suffix_mismatch},
    {"-32769%", NumberError::suffix_mismatch},
    {"1.5%", NumberError::suffix_mismatch},
    {"0.0%", NumberError::suffix_mismatch},
    {"1E2%", NumberError::suffix_mismatch},
    {"1E400%", NumberError::suffix_mismatch},
    {"1.8E308%", NumberError::suffix_mismatch},
    {"2147483648&", NumberError::suffix_mismatch},
    {"%", NumberError::suffix_mismatch},
    {".%", NumberError::suffix_mismatch},
    {"E5%", NumberError::suffix_mismatch},
    {"-&H10", NumberError::suffix_mismatch},
    {"&&", NumberError::suffix_mismatch},
    {"&H&", NumberError::suffix_mismatch},
    {"&HFFFFFFFF&", NumberError::suffix_mismatch},
    {"&H80000000&", NumberError::suffix_mismatch},
    {"&H10000%", NumberError::suffix_mismatch},
};

TEST(ParseNumber, Errors) {
  for (const ErrorCase& c : error_cases) {
    EXPECT_EQ(parse_number(c.text).error, c.error) << c.text;
  }
}

void expect_as_model(const std::string& text) {
  const ParsedNumber parsed = parse_number(text);
  const exact::ExactResult model = exact::exact_parse(text);
  ASSERT_EQ(parsed.error, model.error) << '[' << text << ']';
  if (parsed.error == NumberError::none) {
    ASSERT_EQ(bits_of(parsed.value), model.bits) << '[' << text << ']';
  }
  ASSERT_EQ(static_cast<std::size_t>(parsed.rest.data() - text.data()), model.rest_offset)
      << '[' << text << ']';
}

// Random short lines from the codes the grammar reacts to, against the exact model.
TEST(ParseNumber, GrammarSoupAgreesWithExactModel) {
  const std::string alphabet = "  0123456789..++--EeDd!#%&HhOoFf,x";  // doubled: more often
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> length(0, 24);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 100000; ++i) {
    std::string text(length(random), ' ');
    for (char& code : text) code = alphabet[pick(random)];
    expect_as_model(text);
  }
}

// A random decimal: a sign, `digits` digits with a point somewhere, an exponent.
std::string random_decimal(std::mt19937& random, int max_digits, int max_exponent) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text = digit(random) < 3 ? "-" : "";
  const int digits = std::uniform_int_distribution<int>(1, max_digits)(random);
  const int point = std::uniform_int_distribution<int>(0, digits)(random);
  for (int d = 0; d < digits; ++d) {
    if (d == point) text += '.';
    text += static_cast<char>('0' + digit(random));
  }
  return text + 'E' +
         std::to_string(
             std::uniform_int_distribution<int>(-max_exponent - 20, max_exponent)(random));
}

// Random decimals against the exact model: long ones over the whole scaling range, so that
// every table entry and octal digit of the exponent is used, and short ones such as are
// typed, many of them exactly a double.
TEST(ParseNumber, DecimalsAgreeWithExactModel) {
  std::mt19937 random(7);
  for (int i = 0; i < 40000; ++i) expect_as_model(random_decimal(random, 30, 400));
  for (int i = 0; i < 40000; ++i) expect_as_model(random_decimal(random, 9, 25));
}

// Texts of the common form (sign, digits, point, exponent, nothing else), which meet each
// test of the reader at its first branch, against the exact model; the digit runs reach
// past 18 digits, with and without leading zeros, and the exponents past 9 digits. A blank
// put anywhere into such a text sends it down the reader's other branches and must give
// the same number.
std::string random_common_form(std::mt19937& random) {
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto digits = [&](int count) {
    std::string run;
    const int zeros = pick(0, 2) == 0 ? pick(0, count) : 0;
    for (int i = 0; i < count; ++i) run += static_cast<char>('0' + (i < zeros ? 0 : pick(0, 9)));
    return run;
  };
  const auto sign = [&] { return std::string(pick(0, 2) == 0 ? "+" : pick(0, 1) == 0 ? "-" : ""); };
  std::string text = sign() + digits(pick(0, 24));
  if (pick(0, 1) == 0) text += '.' + digits(pick(0, 24));
  if (pick(0, 1) == 0) {
    text += "eEdD"[pick(0, 3)] + sign();
    text += std::to_string(pick(0, 400)).substr(0, static_cast<std::size_t>(pick(0, 3)));
    if (pick(0, 20) == 0) text += std::string(static_cast<std::size_t>(pick(6, 9)), '0');
  }
  return text;
}

TEST(ParseNumber, CommonFormAgreesWithTheModelAndWithBlanks) {
  std::mt19937 random(1223);
  for (int i = 0; i < 100000; ++i) {
    const std::string text = random_common_form(random);
    expect_as_model(text);
    const ParsedNumber direct = parse_number(text);
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
    const std::string blank = text.substr(0, at) + ' ' + text.substr(at);
    const ParsedNumber spaced = parse_number(blank);
    ASSERT_EQ(direct.error, spaced.error) << '[' << blank << ']';
    ASSERT_EQ(bits_of(direct.value), bits_of(spaced.value)) << '[' << blank << ']';
    ASSERT_TRUE(spaced.rest.empty()) << '[' << blank << ']';
  }
}

}  // namespace
}  // namespace plaxen
