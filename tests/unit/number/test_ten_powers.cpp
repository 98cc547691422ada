#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "extended_print.h"
#include "gmp_words.h"
#include "number/extended.h"
#include "number/ten_powers.h"

namespace plaxen {
namespace {

using testing::bit_length;
using testing::from_word;

mpz_class power(unsigned long base, unsigned long exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
  return result;
}

// num / den x 2^exponent rounded to nearest, ties to even, to 64 significant bits: the
// quotient is taken with 65 or 66 bits and the remainder kept as a sticky bit.
Extended round_rational(const mpz_class& num, const mpz_class& den, long exponent) {
  const long shift = 66 - bit_length(num) + bit_length(den);
  const mpz_class scaled_num = shift > 0 ? mpz_class(num << static_cast<mp_bitcnt_t>(shift)) : num;
  const mpz_class scaled_den = shift < 0 ? mpz_class(den << static_cast<mp_bitcnt_t>(-shift)) : den;
  const mpz_class quotient = scaled_num / scaled_den;
  const bool sticky = scaled_num % scaled_den != 0;
  const auto drop = static_cast<mp_bitcnt_t>(bit_length(quotient) - 64);
  mpz_class kept = quotient >> drop;
  const mpz_class rest = quotient - (kept << drop);
  const mpz_class half = mpz_class(1) << (drop - 1);
  if (rest > half || (rest == half && (sticky || kept % 2 != 0))) ++kept;
  long scale = exponent - shift + static_cast<long>(drop);
  if (bit_length(kept) > 64) {
    kept >>= 1;
    ++scale;
  }
  return Extended{false, static_cast<std::int32_t>(scale), testing::low_word(kept)};
}

// 10^n, exactly, rounded to 64 bits.
Extended rounded_ten_power(int n) {
  const mpz_class ten = power(10, static_cast<unsigned long>(n < 0 ? -n : n));
  return n < 0 ? round_rational(1, ten, 0) : round_rational(ten, 1, 0);
}

// a x b, exactly, rounded to 64 bits.
Extended rounded_product(const Extended& a, const Extended& b) {
  return round_rational(from_word(a.significand) * from_word(b.significand), 1,
                        long{a.exponent} + b.exponent);
}

// The exponents held: -64 to 27 (the one-step table), 32 to 56 by 8, 64, 128, 192, 256,
// their negatives, and -320.
std::vector<int> held_exponents() {
  std::vector<int> exponents;
  for (int n = -64; n <= 27; ++n) exponents.push_back(n);
  for (const int n : {32, 40, 48, 56, 64, 128, 192, 256}) {
    exponents.push_back(n);
    exponents.push_back(-n);
  }
  exponents.push_back(-320);
  return exponents;
}

TEST(TenPowers, EveryEntryIsTheExactPowerRoundedTo64Bits) {
  for (const int n : held_exponents()) EXPECT_EQ(ten_power(n), rounded_ten_power(n)) << n;
}

TEST(TenPowers, ExponentsNotHeldThrow) {
  for (const int n : {28, 33, 57, 72, 320, -65, -321, 384, -384})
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

// The double step done the slow way: the scaling, then the rounding.
std::optional<Extended> scaled_then_rounded(std::uint64_t significand, int exponent) {
  return round_to_double(scale_by_ten_power(from_integer(significand), exponent));
}

void expect_as_scaled(std::uint64_t significand, int exponent) {
  ASSERT_EQ(scaled_double(significand, exponent), scaled_then_rounded(significand, exponent))
      << significand << "E" << exponent;
}

// The significand nearest to (the midpoint above d) / 10^exponent, d a positive normal
// double given by its exact value.
std::uint64_t significand_at_midpoint(const Extended& d, int exponent) {
  // d = integer x 2^(exponent + 11), integer of 53 bits; the midpoint above it is
  // numerator x 2^(exponent + 10).
  mpz_class numerator = from_word(2 * (d.significand >> 11) + 1);
  mpz_class denominator = 1;
  const long twos = long{d.exponent} + 10;
  if (twos > 0) numerator <<= static_cast<mp_bitcnt_t>(twos);
  if (twos < 0) denominator <<= static_cast<mp_bitcnt_t>(-twos);
  const mpz_class ten = power(10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
  (exponent < 0 ? numerator : denominator) *= ten;
  // floor((2 x numerator + denominator) / (2 x denominator)): rounded to the nearest integer
  const mpz_class quotient = (2 * numerator + denominator) / (2 * denominator);
  return testing::low_word(quotient);
}

// scaled_double takes a shortcut of one multiplication wherever it can prove that the
// result is that of the scaling. Random 18-digit significands over its range of exponents
// and beyond; then significands a few units from a midpoint between two doubles, where the
// shortcut must step aside for the scaling (and just outside, where it need not).
TEST(TenPowers, ScaledDoubleGivesTheBitsOfTheScaling) {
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
    const std::optional<Extended> d = scaled_then_rounded(eighteen_digits(random), exponent);
    const std::uint64_t middle = significand_at_midpoint(*d, exponent);
    for (std::uint64_t near = middle - 4; near <= middle + 4; ++near) {
      expect_as_scaled(near, exponent);
    }
  }
}

}  // namespace
}  // namespace plaxen
