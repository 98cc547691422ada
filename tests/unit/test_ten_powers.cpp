#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "console/extended.h"
#include "extended_print.h"
#include "console/ten_powers.h"
#include "gmp_words.h"

namespace plaxen {
namespace {

// An exact integer of any size.
class Big {
 public:
  explicit Big(std::uint64_t value = 0) {
    mpz_init(z);
    testing::set_words(z, 0, value);
  }
  Big(const Big& other) { mpz_init_set(z, other.z); }
  Big& operator=(const Big&) = delete;
  ~Big() { mpz_clear(z); }
  static Big power(unsigned long base, unsigned long exponent) {
    Big result;
    mpz_ui_pow_ui(result.z, base, exponent);
    return result;
  }
  mpz_t z;
};

// num / den x 2^exponent rounded to nearest, ties to even, to 64 significant bits: the
// quotient is taken with 65 or 66 bits and the remainder kept as a sticky bit.
Extended round_rational(const Big& num, const Big& den, long exponent) {
  const long shift = 66 - static_cast<long>(mpz_sizeinbase(num.z, 2)) +
                     static_cast<long>(mpz_sizeinbase(den.z, 2));
  Big scaled_num(num), scaled_den(den), quotient, remainder;
  if (shift > 0) mpz_mul_2exp(scaled_num.z, num.z, static_cast<unsigned long>(shift));
  if (shift < 0) mpz_mul_2exp(scaled_den.z, den.z, static_cast<unsigned long>(-shift));
  mpz_tdiv_qr(quotient.z, remainder.z, scaled_num.z, scaled_den.z);
  const bool sticky = mpz_sgn(remainder.z) != 0;
  const auto drop = static_cast<unsigned long>(mpz_sizeinbase(quotient.z, 2) - 64);
  Big kept, rest;
  mpz_tdiv_q_2exp(kept.z, quotient.z, drop);
  mpz_tdiv_r_2exp(rest.z, quotient.z, drop);
  const Big half = Big::power(2, drop - 1);
  const int against_half = mpz_cmp(rest.z, half.z);
  if (against_half > 0 || (against_half == 0 && (sticky || mpz_odd_p(kept.z))))
    mpz_add_ui(kept.z, kept.z, 1);
  long scale = exponent - shift + static_cast<long>(drop);
  if (mpz_sizeinbase(kept.z, 2) > 64) {
    mpz_tdiv_q_2exp(kept.z, kept.z, 1);
    ++scale;
  }
  return Extended{false, static_cast<std::int32_t>(scale), testing::low_word(kept.z)};
}

// 10^n, exactly, rounded to 64 bits.
Extended rounded_ten_power(int n) {
  const Big power = Big::power(10, static_cast<unsigned long>(n < 0 ? -n : n));
  return n < 0 ? round_rational(Big(1), power, 0) : round_rational(power, Big(1), 0);
}

// a x b, exactly, rounded to 64 bits.
Extended rounded_product(const Extended& a, const Extended& b) {
  Big product(a.significand);
  const Big factor(b.significand);
  mpz_mul(product.z, product.z, factor.z);
  return round_rational(product, Big(1), long{a.exponent} + b.exponent);
}

// The exponents the table holds: 1 to 7, 8 to 56 by 8, 64, 128, 192, 256, their negatives,
// and -320.
std::vector<int> table_exponents() {
  std::vector<int> exponents;
  for (int n = 1; n <= 7; ++n) exponents.push_back(n);
  for (int n = 8; n <= 56; n += 8) exponents.push_back(n);
  for (int n = 64; n <= 256; n += 64) exponents.push_back(n);
  const std::size_t positives = exponents.size();
  for (std::size_t i = 0; i < positives; ++i) exponents.push_back(-exponents[i]);
  exponents.push_back(-320);
  return exponents;
}

TEST(TenPowers, EveryEntryIsTheExactPowerRoundedTo64Bits) {
  for (const int n : table_exponents()) EXPECT_EQ(ten_power(n), rounded_ten_power(n)) << n;
}

TEST(TenPowers, ExponentsOutsideTheTableThrow) {
  for (const int n : {0, 9, 57, 72, 320, -321, 384, -384})
    EXPECT_THROW(ten_power(n), std::out_of_range) << n;
}

// Number entry scales by the octal digits of |E|, units first, each product rounded; for
// every E it can meet (-346 to 314) the result matches that method carried out exactly.
TEST(TenPowers, ScalingMatchesExactRoundingOfEachStep) {
  std::mt19937_64 random(5);
  std::vector<std::uint64_t> significands = {1, 999'999'999'999'999'999, 100'000'000'000'000'000};
  for (int i = 0; i < 5; ++i) significands.push_back(random() % 1'000'000'000'000'000'000);
  for (const std::uint64_t significand : significands) {
    for (int exponent = -346; exponent <= 314; ++exponent) {
      Extended expected = from_integer(significand);
      const int direction = exponent < 0 ? -1 : 1;
      int place = 1;
      for (int rest = exponent * direction; rest != 0; rest /= 8, place *= 8) {
        if (rest % 8 != 0)
          expected = rounded_product(expected, rounded_ten_power(direction * (rest % 8) * place));
      }
      EXPECT_EQ(scale_by_ten_power(from_integer(significand), exponent), expected)
          << significand << "E" << exponent;
    }
  }
}

TEST(TenPowers, ScalingCoversTheTableAndNoMore) {
  const Extended one = from_integer(1);
  EXPECT_NO_THROW(scale_by_ten_power(one, 319));   // octal 477
  EXPECT_NO_THROW(scale_by_ten_power(one, -383));  // octal 577
  EXPECT_THROW(scale_by_ten_power(one, 320), std::out_of_range);
  EXPECT_THROW(scale_by_ten_power(one, -384), std::out_of_range);
}

TEST(TenPowers, EstimateTableHoldsEachPowerRoundedTo64Bits) {
  for (int n = -64; n <= 27; ++n) EXPECT_EQ(nearest_ten_power(n), rounded_ten_power(n)) << n;
  for (const int n : {-65, 28}) EXPECT_THROW(nearest_ten_power(n), std::out_of_range) << n;
}

// The double step done the slow way: the scaling, then the rounding.
std::optional<double> scaled_then_rounded(std::uint64_t significand, int exponent) {
  return round_to_double(scale_by_ten_power(from_integer(significand), exponent));
}

void expect_as_scaled(std::uint64_t significand, int exponent) {
  const std::optional<double> expected = scaled_then_rounded(significand, exponent);
  const std::uint64_t expected_bits =
      expected ? std::bit_cast<std::uint64_t>(*expected) : no_double;
  ASSERT_EQ(scale_to_double(significand, exponent), expected_bits)
      << significand << "E" << exponent;
}

// The significand nearest to (the midpoint above d) / 10^exponent, d a positive double.
std::uint64_t significand_at_midpoint(double d, int exponent) {
  int binary_exponent = 0;
  const double fraction = std::frexp(d, &binary_exponent);
  // d = integer x 2^(e - 53)
  const auto integer = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  Big numerator(2 * integer + 1), denominator(1);  // the midpoint: numerator x 2^(e-54)
  const long twos = binary_exponent - 54;
  if (twos > 0) mpz_mul_2exp(numerator.z, numerator.z, static_cast<unsigned long>(twos));
  if (twos < 0) mpz_mul_2exp(denominator.z, denominator.z, static_cast<unsigned long>(-twos));
  const Big ten = Big::power(10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
  mpz_mul(exponent < 0 ? numerator.z : denominator.z, exponent < 0 ? numerator.z : denominator.z,
          ten.z);
  // floor((2 x numerator + denominator) / (2 x denominator)): rounded to the nearest integer
  mpz_mul_2exp(numerator.z, numerator.z, 1);
  mpz_add(numerator.z, numerator.z, denominator.z);
  mpz_mul_2exp(denominator.z, denominator.z, 1);
  Big quotient;
  mpz_fdiv_q(quotient.z, numerator.z, denominator.z);
  return testing::low_word(quotient.z);
}

// scale_to_double takes a shortcut of one multiplication wherever it can prove that the
// result is that of the scaling. Random 18-digit significands over its range of exponents
// and beyond; then significands a few units from a midpoint between two doubles, where the
// shortcut must step aside for the scaling (and just outside, where it need not).
TEST(TenPowers, ScaleToDoubleGivesTheBitsOfTheScaling) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::uint64_t> eighteen_digits(100'000'000'000'000'000,
                                                               999'999'999'999'999'999);
  std::uniform_int_distribution<int> exponents(-80, 40);
  for (int i = 0; i < 100000; ++i) expect_as_scaled(eighteen_digits(random), exponents(random));
  for (const std::uint64_t small : {1, 7, 25, 1'000'000}) {
    for (int exponent = -80; exponent <= 40; ++exponent) expect_as_scaled(small, exponent);
  }
  std::uniform_int_distribution<int> estimate_range(-64, 27);
  for (int i = 0; i < 20000; ++i) {
    const int exponent = estimate_range(random);
    const std::optional<double> d = scaled_then_rounded(eighteen_digits(random), exponent);
    const std::uint64_t middle = significand_at_midpoint(*d, exponent);
    for (std::uint64_t near = middle - 4; near <= middle + 4; ++near) {
      expect_as_scaled(near, exponent);
    }
  }
}

}  // namespace
}  // namespace plaxen
