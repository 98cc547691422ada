#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "extended_bits.h"
#include "extended_print.h"
#include "number/bit_cast.h"
#include "number/extended.h"
#include "x87_oracle.h"

namespace plaxen {
namespace {

using testing::to_bits;

Extended bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return from_bits(ExtendedBits{sign_exponent, significand});
}

// Hexadecimal text of a rounding result: distinct for every bit pattern, zeros' signs
// included, and "overflow" for no value.
template <typename Binary>
std::string show(std::optional<Binary> value) {
  if (!value) return "overflow";
  char text[40];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(*value));
  return text;
}

// round_to_double gives the double as its exact value, shown as that double; "not a
// double" when it is no double's value.
std::string show(std::optional<Extended> value) {
  if (!value) return "overflow";
  const double magnitude = std::ldexp(static_cast<double>(value->significand), value->exponent);
  const double as_double = value->negative ? -magnitude : magnitude;
  if (from_double(as_double) != *value) return "not a double";
  return show(std::optional<double>(as_double));
}

// --- Conversions ------------------------------------------------------------------------

TEST(ExtendedConversion, SinglesDoublesAndIntegersAreExact) {
  // 1.5 x 2^-140 is a subnormal Single, 2^-1074 the smallest subnormal double.
  EXPECT_EQ(from_single(0x1.8p-140f), bits(0x3F73, 0xC000000000000000));
  EXPECT_EQ(from_single(-1.0f), bits(0xBFFF, 0x8000000000000000));
  EXPECT_EQ(from_single(-0.0f), bits(0x8000, 0));
  EXPECT_EQ(from_double(0x1p-1074), bits(0x3BCD, 0x8000000000000000));
  EXPECT_EQ(from_double(-0x1.fffffffffffffp1023), bits(0xC3FE, 0xFFFFFFFFFFFFF800));
  EXPECT_EQ(from_integer(999999999999999999), bits(0x403A, 0xDE0B6B3A763FFFF0));
  EXPECT_EQ(from_integer(0), bits(0, 0));
}

TEST(ExtendedConversion, BitPatternsRoundTripAndX87DenormalsNormalise) {
  for (const ExtendedBits pattern :
       {ExtendedBits{0x3FFF, 0x8000000000000000}, ExtendedBits{0xC000, 0xC90FDAA22168C235},
        ExtendedBits{0x0001, 0x8000000000000000}, ExtendedBits{0x7FFE, 0xFFFFFFFFFFFFFFFF},
        ExtendedBits{0x8000, 0}}) {
    const ExtendedBits back = to_bits(from_bits(pattern));
    EXPECT_EQ(back.sign_exponent, pattern.sign_exponent);
    EXPECT_EQ(back.significand, pattern.significand);
  }
  // An x87 denormal has the scale of biased exponent 1 without the leading bit.
  EXPECT_EQ(bits(0x0000, 0x4000000000000000), (Extended{false, -16446, 0x8000000000000000}));
}

TEST(ExtendedConversion, BrokenPreconditionsThrow) {
  EXPECT_THROW(from_single(INFINITY), std::domain_error);
  EXPECT_THROW(from_double(NAN), std::domain_error);
  EXPECT_THROW(bits(0x7FFF, 0x8000000000000000), std::domain_error);
  EXPECT_THROW(to_bits(Extended{false, 16384 - 63, 0x8000000000000000}), std::out_of_range);
  EXPECT_THROW(to_bits(Extended{false, -16382 - 64, 0x8000000000000000}), std::out_of_range);
  EXPECT_THROW(divide(1.0f, -0.0f), std::invalid_argument);
}

// --- Subtraction: the bits shifted out, and signed zeros ----------------------------------

struct SubtractCase {
  const char* what;
  Extended a, b, difference;
};

TEST(ExtendedSubtract, RoundsOnceWhateverTheExponentGap) {
  const Extended one = bits(0x3FFF, 0x8000000000000000);
  const Extended below_one = bits(0x3FFE, 0xFFFFFFFFFFFFFFFF);  // 1 - 2^-64
  const std::vector<SubtractCase> cases = {
      {"1 - 2^-64 is exact", one, bits(0x3FBF, 0x8000000000000000), below_one},
      {"1 - 2^-65 is a tie: to the even 1", one, bits(0x3FBE, 0x8000000000000000), one},
      {"1 - (2^-65 + 2^-128) lies below the tie", one, bits(0x3FBE, 0x8000000000000001), below_one},
      {"1 - (2^-65 - 2^-129) lies above the tie", one, bits(0x3FBD, 0xFFFFFFFFFFFFFFFF), one},
      {"1 - 2^-200: the far operand only sticks", one, bits(0x3F37, 0x8000000000000000), one},
      {"1 + 2^-64 is a tie: to the even 1", one, bits(0xBFBF, 0x8000000000000000), one},
      {"1 + (2^-64 + 2^-127) lies above the tie", one, bits(0xBFBF, 0x8000000000000001),
       bits(0x3FFF, 0x8000000000000001)},
      {"cancellation leaves 2^-64 exactly", one, below_one, bits(0x3FBF, 0x8000000000000000)},
      {"far larger subtrahend", bits(0x3F37, 0x8000000000000000), one,
       bits(0xBFFF, 0x8000000000000000)},
      {"(+1) - (+1) = +0", one, one, bits(0x0000, 0)},
      {"(-1) - (-1) = +0", bits(0xBFFF, 0x8000000000000000), bits(0xBFFF, 0x8000000000000000),
       bits(0x0000, 0)},
      {"(-0) - (+0) = -0", bits(0x8000, 0), bits(0x0000, 0), bits(0x8000, 0)},
      {"(+0) - (+0) = +0", bits(0x0000, 0), bits(0x0000, 0), bits(0x0000, 0)},
      {"(-0) - (-0) = +0", bits(0x8000, 0), bits(0x8000, 0), bits(0x0000, 0)},
      {"(+0) - (-0) = +0", bits(0x0000, 0), bits(0x8000, 0), bits(0x0000, 0)},
      {"0 - x = -x", bits(0x8000, 0), one, bits(0xBFFF, 0x8000000000000000)},
      {"x - 0 = x", below_one, bits(0x8000, 0), below_one},
  };
  for (const SubtractCase& c : cases) EXPECT_EQ(subtract(c.a, c.b), c.difference) << c.what;
}

// --- The determinants and quotients of the equation dialogue -----------------------------

struct Coefficients {
  Single a1, b1, c1, a2, b2, c2;
};

// As the dialogue computes them: each a difference of exact products rounded once to 64
// bits, then stored as a Single; the quotients only for a stored det that is not zero.
struct Solution {
  std::optional<Single> det, det_x, det_y, x, y;
};

Solution solve(const Coefficients& k) {
  Solution s;
  s.det = round_to_single(product_difference(k.a1, k.b2, k.b1, k.a2));
  s.det_x = round_to_single(product_difference(k.b1, k.c2, k.c1, k.b2));
  s.det_y = round_to_single(product_difference(k.c1, k.a2, k.a1, k.c2));
  if (s.det && *s.det != 0 && s.det_x && s.det_y) {
    s.x = round_to_single(divide(*s.det_x, *s.det));
    s.y = round_to_single(divide(*s.det_y, *s.det));
  }
  return s;
}

// The correctly rounded Single of an exact product or quotient of Singles: binary64 holds
// the product exactly, and holds enough bits for the quotient to round correctly twice.
Single exact_product(Single a, Single b) {
  return static_cast<Single>(static_cast<double>(a) * static_cast<double>(b));
}
Single rounded_quotient(Single a, Single b) {
  return static_cast<Single>(static_cast<double>(a) / static_cast<double>(b));
}

struct DialogueCase {
  const char* what;
  Coefficients k;
  Solution expected;
};

constexpr Single a_24929 = 24929.0f;
constexpr Single b_673 = 673.0f * 0x1p-24f;  // 24929 x 673 = 2^24 + 1

const std::vector<DialogueCase> dialogue_cases = {
    // Ordinary solutions, parallel and coincident lines.
    {"x = 2, y = 1", {1, 1, -3, 1, -1, -1}, {-2.0f, -4.0f, -2.0f, 2.0f, 1.0f}},
    {"parallel lines", {1, 1, 1, 2, 2, 5}, {0.0f, 3.0f, -3.0f, {}, {}}},
    {"all coefficients zero", {0, 0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, {}, {}}},
    {"(-0) x 1 - 0 x 0 is -0, still zero", {-0.0f, 0, 0, 0, 1, 0}, {-0.0f, 0.0f, 0.0f, {}, {}}},
    // Underflow: 1E-50 is below half the smallest subnormal, 1E-40 is a subnormal.
    {"det 1E-50 becomes +0", {1e-25f, 0, 1, 0, 1e-25f, 1}, {0.0f, -1e-25f, -1e-25f, {}, {}}},
    {"subnormal det 1E-40, x = -1E50 overflows",
     {1e-20f, 0, 1e30f, 0, 1e-20f, 0},
     {exact_product(1e-20f, 1e-20f), -exact_product(1e30f, 1e-20f), 0.0f, {}, 0.0f}},
    // Overflow of a stored difference.
    {"det_x = -1E40 overflows", {1, 0, 1e30f, 0, 1e10f, 0}, {1e10f, {}, 0.0f, {}, {}}},
    {"det = 1E40 overflows", {1e20f, 0, 0, 0, 1e20f, 0}, {{}, 0.0f, 0.0f, {}, {}}},
    // The difference is rounded to 64 bits before it is rounded to a Single.
    {"1 + 2^-24 + 2^-60 keeps the bit above the Single tie",
     {a_24929, 0x1p-30f, 0, -0x1p-30f, b_673, 0x1p30f},
     {1.0f + 0x1p-23f, 1.0f, -a_24929 * 0x1p30f, 1.0f - 0x1p-23f,
      rounded_quotient(-a_24929 * 0x1p30f, 1.0f + 0x1p-23f)}},
    {"1 + 2^-24 + 2^-70 loses it and ties to 1",
     {a_24929, 0x1p-35f, 0, -0x1p-35f, b_673, 0x1p35f},
     {1.0f, 1.0f, -a_24929 * 0x1p35f, 1.0f, -a_24929 * 0x1p35f}},
};

TEST(DialogueArithmetic, DeterminantsAndQuotientsAsStored) {
  for (const DialogueCase& c : dialogue_cases) {
    const Solution got = solve(c.k);
    EXPECT_EQ(show(got.det), show(c.expected.det)) << c.what;
    EXPECT_EQ(show(got.det_x), show(c.expected.det_x)) << c.what;
    EXPECT_EQ(show(got.det_y), show(c.expected.det_y)) << c.what;
    EXPECT_EQ(show(got.x), show(c.expected.x)) << c.what;
    EXPECT_EQ(show(got.y), show(c.expected.y)) << c.what;
  }
  EXPECT_EQ(std::fpclassify(*solve(dialogue_cases[5].k).det), FP_SUBNORMAL);
}

// The two 24929 cases tell the rounding rules apart: binary64 alone gives det = 1 in the
// first, a single rounding of the exact difference gives 1 + 2^-23 in the second.
TEST(DialogueArithmetic, TheDoubleRoundingCasesSeparateTheOtherMethods) {
  const Single in_binary64 = static_cast<Single>(static_cast<double>(a_24929) * b_673 -
                                                 static_cast<double>(0x1p-30f) * -0x1p-30f);
  EXPECT_EQ(in_binary64, 1.0f);
  EXPECT_EQ(std::fmaf(a_24929, b_673, 0x1p-35f * 0x1p-35f), 1.0f + 0x1p-23f);
}

TEST(ExtendedDivide, ZeroDividendKeepsTheSignOfTheQuotient) {
  EXPECT_EQ(divide(0.0f, -3.0f), bits(0x8000, 0));
  EXPECT_EQ(divide(-0.0f, -3.0f), bits(0x0000, 0));
}

// --- Rounding to the binary formats -----------------------------------------------------

struct SingleCase {
  const char* what;
  Extended value;
  std::optional<Single> rounded;
};

TEST(RoundToSingle, TiesLimitsAndSubnormals) {
  const std::vector<SingleCase> cases = {
      // Ties to even, and the bits below the tie.
      {"1 + 2^-24 ties to 1", bits(0x3FFF, 0x8000008000000000), 1.0f},
      {"1 + 2^-24 + 2^-63 rounds up", bits(0x3FFF, 0x8000008000000001), 1.0f + 0x1p-23f},
      {"1 + 3 x 2^-24 ties up to even", bits(0x3FFF, 0x8000018000000000), 1.0f + 0x1p-22f},
      {"-(2 - 2^-24) ties to -2, carrying", bits(0xBFFF, 0xFFFFFF8000000000), -2.0f},
      // The top of the range: overflow from 2^128 - 2^103 on.
      {"largest finite", bits(0x407E, 0xFFFFFF0000000000), 0x1.fffffep127f},
      {"just below the threshold", bits(0x407E, 0xFFFFFF7FFFFFFFFF), 0x1.fffffep127f},
      {"2^128 - 2^103 overflows", bits(0x407E, 0xFFFFFF8000000000), {}},
      {"-(2^128 - 2^103) overflows", bits(0xC07E, 0xFFFFFF8000000000), {}},
      {"2^128 overflows", bits(0x407F, 0x8000000000000000), {}},
      // The bottom: subnormals, the smallest one, signed zeros.
      {"smallest normal", bits(0x3F81, 0x8000000000000000), 0x1p-126f},
      {"largest subnormal", bits(0x3F80, 0xFFFFFE0000000000), 0x1.fffffcp-127f},
      {"2^-126 - 2^-150 ties up to the normal", bits(0x3F80, 0xFFFFFF0000000000), 0x1p-126f},
      {"subnormal rounding up", bits(0x3F7A, 0xABCDEF0000000000), 0x1.579cp-133f},
      {"subnormal rounding down", bits(0x3F7A, 0xABCDA00000000000), 0x1.579bp-133f},
      {"smallest subnormal", bits(0x3F6A, 0x8000000000000000), 0x1p-149f},
      {"3 x 2^-150 ties to 2 x 2^-149", bits(0x3F6A, 0xC000000000000000), 0x1p-148f},
      {"2^-150 ties to +0", bits(0x3F69, 0x8000000000000000), 0.0f},
      {"-2^-150 ties to -0", bits(0xBF69, 0x8000000000000000), -0.0f},
      {"2^-150 + 2^-213 rounds up", bits(0x3F69, 0x8000000000000001), 0x1p-149f},
      {"just below 2^-150 is +0", bits(0x3F68, 0xFFFFFFFFFFFFFFFF), 0.0f},
      {"-2^-200 is -0", bits(0xBF37, 0x8000000000000000), -0.0f},
      {"-0 stays -0", bits(0x8000, 0), -0.0f},
  };
  for (const SingleCase& c : cases)
    EXPECT_EQ(show(round_to_single(c.value)), show(c.rounded)) << c.what;
}

struct DoubleCase {
  const char* what;
  Extended value;
  std::optional<double> rounded;
};

TEST(RoundToDouble, TiesLimitsAndSubnormals) {
  const std::vector<DoubleCase> cases = {
      {"1 + 2^-53 ties to 1", bits(0x3FFF, 0x8000000000000400), 1.0},
      {"1 + 2^-53 + 2^-63 rounds up", bits(0x3FFF, 0x8000000000000401), 1.0 + 0x1p-52},
      {"1 + 3 x 2^-53 ties up to even", bits(0x3FFF, 0x8000000000000C00), 1.0 + 0x1p-51},
      {"largest finite", bits(0x43FE, 0xFFFFFFFFFFFFF800), 0x1.fffffffffffffp1023},
      {"just below the threshold", bits(0xC3FE, 0xFFFFFFFFFFFFFBFF), -0x1.fffffffffffffp1023},
      {"2^1024 - 2^970 overflows", bits(0x43FE, 0xFFFFFFFFFFFFFC00), {}},
      {"-2^1024 overflows", bits(0xC3FF, 0x8000000000000000), {}},
      {"smallest normal", bits(0x3C01, 0x8000000000000000), 0x1p-1022},
      {"2^-1022 - 2^-1075 ties up to the normal", bits(0x3C00, 0xFFFFFFFFFFFFF800), 0x1p-1022},
      {"largest subnormal", bits(0x3C00, 0xFFFFFFFFFFFFF000), 0x0.fffffffffffffp-1022},
      {"smallest subnormal", bits(0x3BCD, 0x8000000000000000), 0x1p-1074},
      {"2^-1075 ties to +0", bits(0x3BCC, 0x8000000000000000), 0.0},
      {"-2^-1075 ties to -0", bits(0xBBCC, 0x8000000000000000), -0.0},
      {"2^-1075 + 2^-1138 rounds up", bits(0x3BCC, 0x8000000000000001), 0x1p-1074},
      {"-2^-1100 is -0", bits(0xBBB3, 0x8000000000000000), -0.0},
  };
  for (const DoubleCase& c : cases)
    EXPECT_EQ(show(round_to_double(c.value)), show(c.rounded)) << c.what;
}

// --- Against the 80-bit hardware -------------------------------------------------------
// Random and targeted operands (ties, cancellation, far exponent gaps, subnormals, the
// overflow thresholds, signed zeros) through each operation, compared bit for bit with the
// x87 in its default 64-bit precision. Fixed seeds keep runs repeatable.

#if PLAXEN_X87_ORACLE

constexpr int differential_trials = 1'000'000;

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool one_in(int n) { return between(1, n) == 1; }
  bool coin() { return one_in(2); }

  // A significand with its leading bit: random; short, so that results are exact or tie;
  // a tie or near-tie at the rounding position of Single, double or anywhere; a run of
  // ones that carries when rounded up; or next to a power of two, which puts a far operand's
  // lost bits right at a tie of the difference.
  std::uint64_t significand() {
    const std::uint64_t lead = std::uint64_t{1} << 63;
    const std::uint64_t bits = random_() | lead;
    switch (between(0, 4)) {
      case 0: return bits;
      case 1: return bits & ~low_mask(between(0, 63));
      case 2: {
        const int place = one_in(3) ? 40 : one_in(2) ? 11 : between(1, 63);
        const std::uint64_t tie = (bits & ~low_mask(place)) | std::uint64_t{1} << (place - 1);
        return tie + static_cast<std::uint64_t>(between(-1, 1));  // stays below 2^64: bit 63
      }
      case 3: return bits | ~low_mask(between(1, 63));
      default: {
        const auto step = static_cast<std::uint64_t>(between(0, 3));
        return coin() ? lead + step : ~std::uint64_t{0} - step;
      }
    }
  }

  // Any finite Single, or a short one of moderate size, or a subnormal, or a signed zero.
  Single single() {
    const std::uint32_t sign = coin() ? 0x80000000u : 0;
    switch (between(0, 4)) {
      case 0: {
        std::uint32_t bits = 0;
        do bits = static_cast<std::uint32_t>(random_());
        while ((bits >> 23 & 0xFF) == 0xFF);
        return plaxen::bit_cast<Single>(bits);
      }
      case 1:
      case 2: return single_of(sign, static_cast<std::uint32_t>(between(100, 154)));
      case 3: return single_of(sign, static_cast<std::uint32_t>(between(0, 2)));
      default: return plaxen::bit_cast<Single>(sign);
    }
  }

  // A Single of about the size of `x` times 2^shift, with some of its low bits changed.
  Single near(Single x, int shift) {
    const auto bits = plaxen::bit_cast<std::uint32_t>(x);
    const int exponent = static_cast<int>(bits >> 23 & 0xFF) + shift;
    if ((bits >> 23 & 0xFF) == 0 || exponent < 1 || exponent > 254) return single();
    const std::uint32_t changed = static_cast<std::uint32_t>(random_()) &
                                  static_cast<std::uint32_t>(low_mask(between(0, 23)));
    return plaxen::bit_cast<Single>(((bits & 0x807FFFFFu) ^ changed) |
                                    static_cast<std::uint32_t>(exponent) << 23);
  }

  // An x87 pattern of value (-1)^sign x 1.xxx x 2^top, or now and then a signed zero.
  ExtendedBits extended(int top) {
    const auto sign = static_cast<std::uint16_t>(coin() ? 0x8000 : 0);
    if (one_in(40)) return ExtendedBits{sign, 0};
    return ExtendedBits{static_cast<std::uint16_t>(sign | (16383 + top)), significand()};
  }

 private:
  static std::uint64_t low_mask(int bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  }
  Single single_of(std::uint32_t sign, std::uint32_t exponent) {
    const auto fraction = static_cast<std::uint32_t>(significand() >> 40) & 0x7FFFFFu;
    return plaxen::bit_cast<Single>(sign | exponent << 23 | fraction);
  }

  std::mt19937_64 random_;
};

// Counts the operand sets that disagree with the hardware and shows the first few; the
// test ends with expect_none.
class Disagreements {
 public:
  explicit Disagreements(const char* operation) : operation_(operation) {}
  void expect_none() const {
    std::cout << "[ x87      ] " << operation_ << ": " << compared_ << " operand sets compared, "
              << count_ << " disagreements\n";
    EXPECT_GT(compared_, 0) << operation_;
    EXPECT_EQ(count_, 0) << operation_;
  }
  template <typename Value, typename Describe>
  void compare(const Value& ours, const Value& hardware, Describe describe) {
    ++compared_;
    if (ours == hardware) return;
    if (++count_ <= 5) {
      ADD_FAILURE() << operation_ << " " << describe() << ": ours "
                    << ::testing::PrintToString(ours) << ", hardware "
                    << ::testing::PrintToString(hardware);
    }
  }

 private:
  const char* operation_;
  long compared_ = 0;
  long count_ = 0;
};

std::string describe_singles(std::initializer_list<Single> values) {
  std::string text;
  for (const Single value : values) text += show(std::optional<Single>(value)) + " ";
  return text;
}

std::string describe_bits(std::initializer_list<ExtendedBits> values) {
  std::string text;
  for (const ExtendedBits value : values) text += ::testing::PrintToString(from_bits(value)) + "; ";
  return text;
}

class X87Differential : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::x87::rounds_to_extended_precision()); }
};

TEST_F(X87Differential, ProductDifference) {
  Operands operands(1);
  Disagreements disagreements("product_difference");
  for (int trial = 0; trial < differential_trials; ++trial) {
    const Single a = operands.single();
    const Single b = operands.single();
    Single c = operands.single();
    Single d = operands.single();
    if (operands.coin()) {  // products of nearby size: cancellation and short gaps
      const int shift = operands.between(-20, 20);
      c = operands.near(a, shift);
      d = operands.near(b, operands.coin() ? -shift : operands.between(-45, 45) - shift);
    }
    disagreements.compare(product_difference(a, b, c, d),
                          from_bits(testing::x87::product_difference(a, b, c, d)), [&] {
                            return describe_singles({a, b, c, d});
                          });
  }
  disagreements.expect_none();
}

TEST_F(X87Differential, Divide) {
  Operands operands(2);
  Disagreements disagreements("divide");
  for (int trial = 0; trial < differential_trials; ++trial) {
    const Single a = operands.single();
    Single b = 0;
    while (b == 0)
      b = operands.coin() ? operands.near(a, operands.between(-3, 3)) : operands.single();
    disagreements.compare(divide(a, b), from_bits(testing::x87::divide(a, b)), [&] {
      return describe_singles({a, b});
    });
  }
  disagreements.expect_none();
}

TEST_F(X87Differential, MultiplyAndSubtract) {
  Operands operands(3);
  Disagreements products("multiply");
  Disagreements differences("subtract");
  for (int trial = 0; trial < differential_trials; ++trial) {
    const int top =
        operands.one_in(10) ? operands.between(-8000, 8000) : operands.between(-200, 200);
    const ExtendedBits a = operands.extended(top);
    ExtendedBits b = operands.extended(operands.between(-8000, 8000));
    products.compare(multiply(from_bits(a), from_bits(b)), from_bits(testing::x87::multiply(a, b)),
                     [&] {
                       return describe_bits({a, b});
                     });
    // The subtrahend: far or near in exponent, just past the 64 bits of the minuend, or the
    // same magnitude with a few bits changed.
    const int gap = operands.one_in(3) ? operands.between(60, 68) : operands.between(0, 140);
    b = operands.extended(top + (operands.coin() ? gap : -gap));
    if (operands.one_in(4)) {
      b = ExtendedBits{static_cast<std::uint16_t>(a.sign_exponent ^ (operands.coin() ? 0x8000 : 0)),
                       a.significand ^ static_cast<std::uint64_t>(operands.between(0, 7))};
    }
    differences.compare(subtract(from_bits(a), from_bits(b)),
                        from_bits(testing::x87::subtract(a, b)), [&] {
                          return describe_bits({a, b});
                        });
  }
  products.expect_none();
  differences.expect_none();
}

TEST_F(X87Differential, RoundToSingleAndDouble) {
  Operands operands(4);
  Disagreements singles("round_to_single");
  Disagreements doubles("round_to_double");
  // Patterns next to the overflow thresholds 2^128 - 2^103 and 2^1024 - 2^970.
  const auto near_threshold = [&](int top, std::uint64_t threshold) {
    const auto sign = static_cast<std::uint16_t>(operands.coin() ? 0x8000 : 0);
    const auto offset = static_cast<std::uint64_t>(operands.between(-2, 2));
    return ExtendedBits{static_cast<std::uint16_t>(sign | (16383 + top)), threshold + offset};
  };
  for (int trial = 0; trial < differential_trials; ++trial) {
    const ExtendedBits single_input = operands.one_in(10)
                                          ? near_threshold(127, 0xFFFFFF8000000000)
                                          : operands.extended(operands.between(-155, 130));
    singles.compare(show(round_to_single(from_bits(single_input))),
                    show(testing::x87::store_single(single_input)),
                    [&] { return describe_bits({single_input}); });
    const ExtendedBits double_input = operands.one_in(10)
                                          ? near_threshold(1023, 0xFFFFFFFFFFFFFC00)
                                          : operands.extended(operands.between(-1080, 1026));
    doubles.compare(show(round_to_double(from_bits(double_input))),
                    show(testing::x87::store_double(double_input)),
                    [&] { return describe_bits({double_input}); });
  }
  singles.expect_none();
  doubles.expect_none();
}

#else

TEST(X87Differential, NeedsThe80BitHardware) {
  GTEST_SKIP() << "no x87 80-bit long double on this machine: the differential run is x86 only";
}

#endif

}  // namespace
}  // namespace plaxen
