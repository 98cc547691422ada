// The 128-bit integer of two halves against GMP, and its portable forms against the
// compiler's native 128-bit integer where there is one. Operands are random values of
// every width, with runs of ones and zeros that make carries, borrows and the corrections
// of the long division's digit estimates happen; fixed seeds keep runs repeatable.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "gmp_words.h"
#include "number/wide.h"

namespace plaxen {
namespace {

using wide::Uint128;

constexpr int trials = 200'000;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};

mpz_class to_mpz(Uint128 value) { return testing::from_words(value.high, value.low); }

mpz_class to_mpz(std::uint64_t value) { return to_mpz(Uint128{value}); }

const mpz_class& two_to_128() {
  static const mpz_class value = mpz_class{1} << 128;
  return value;
}

mpz_class modulo_2_128(const mpz_class& value) {
  mpz_class result = value % two_to_128();
  if (result < 0) result += two_to_128();
  return result;
}

std::string hex(Uint128 value) {
  std::ostringstream text;
  text << std::hex << "0x" << value.high << "_" << value.low;
  return text.str();
}

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  // A random word cut to a random width, or a run of ones at its top or bottom.
  std::uint64_t word() {
    const auto width = static_cast<int>(random_() % 65);
    const std::uint64_t mask = width == 64 ? all_ones : (std::uint64_t{1} << width) - 1;
    switch (random_() % 4) {
      case 0: return mask;
      case 1: return ~mask;
      default: return random_() & mask;
    }
  }
  Uint128 wide() { return {word(), word()}; }
  int shift() { return static_cast<int>(random_() % 128); }
  std::uint64_t nonzero_word() {
    const std::uint64_t value = word();
    return value == 0 ? 1 : value;
  }

 private:
  std::mt19937_64 random_;
};

TEST(Wide, ProductsAreExact) {
  Operands operands(1);
  const std::array<std::array<std::uint64_t, 2>, 5> edges{{{0, 0},
                                                           {all_ones, all_ones},
                                                           {1ull << 32, 1ull << 32},
                                                           {all_ones, 1},
                                                           {0xFFFF'FFFF, 0xFFFF'FFFF}}};
  for (int i = 0; i < trials + static_cast<int>(edges.size()); ++i) {
    const bool edge = i < static_cast<int>(edges.size());
    const std::uint64_t a = edge ? edges[static_cast<std::size_t>(i)][0] : operands.word();
    const std::uint64_t b = edge ? edges[static_cast<std::size_t>(i)][1] : operands.word();
    const mpz_class exact = to_mpz(a) * to_mpz(b);
    ASSERT_EQ(to_mpz(wide::portable_multiply(a, b)), exact) << a << " x " << b;
    ASSERT_EQ(to_mpz(wide::multiply(a, b)), exact) << a << " x " << b;
    const Uint128 wide = operands.wide();
    ASSERT_EQ(to_mpz(wide * b), modulo_2_128(to_mpz(wide) * to_mpz(b))) << hex(wide) << " x " << b;
  }
}

TEST(Wide, QuotientsAndRemaindersAreExact) {
  Operands operands(2);
  // A divisor just above a power of two and a dividend just below a multiple of it make the
  // digit estimates too large; a divisor of 1 or of all ones tests the normalising shifts.
  const std::array<std::uint64_t, 6> edge_divisors{
      1, 2, all_ones, 1ull << 63, (1ull << 32) + 1, 0x8000'0000'0000'0001};
  for (int i = 0; i < trials; ++i) {
    const std::uint64_t divisor =
        i < 6000 ? edge_divisors[static_cast<std::size_t>(i % 6)] : operands.nonzero_word();
    const Uint128 dividend =
        i % 7 == 0 ? Uint128{all_ones, all_ones} - operands.word() : operands.wide();
    const mpz_class n = to_mpz(dividend);
    const mpz_class d = to_mpz(divisor);
    const mpz_class quotient = n / d;
    const mpz_class remainder = n % d;
    for (const wide::Division& result :
         {wide::portable_divide(dividend, divisor), wide::divide(dividend, divisor)}) {
      ASSERT_EQ(to_mpz(result.quotient), quotient) << hex(dividend) << " / " << divisor;
      ASSERT_EQ(to_mpz(result.remainder), remainder) << hex(dividend) << " / " << divisor;
    }
  }
}

TEST(Wide, ShiftsSumsDifferencesAndOrderAreModulo2To128) {
  Operands operands(3);
  for (int i = 0; i < trials; ++i) {
    const Uint128 a = operands.wide();
    const Uint128 b = operands.wide();
    const int shift = i < 128 ? i : operands.shift();
    const mpz_class x = to_mpz(a);
    const mpz_class y = to_mpz(b);
    ASSERT_EQ(to_mpz(a << shift), modulo_2_128(x << static_cast<mp_bitcnt_t>(shift)))
        << hex(a) << " << " << shift;
    ASSERT_EQ(to_mpz(a >> shift), x >> static_cast<mp_bitcnt_t>(shift))
        << hex(a) << " >> " << shift;
    ASSERT_EQ(to_mpz(a + b), modulo_2_128(x + y)) << hex(a) << " + " << hex(b);
    ASSERT_EQ(to_mpz(a - b), modulo_2_128(x - y)) << hex(a) << " - " << hex(b);
    ASSERT_EQ(a < b, x < y) << hex(a) << " < " << hex(b);
    ASSERT_EQ(a == b, x == y) << hex(a) << " == " << hex(b);
    ASSERT_EQ(wide::bit_width(a), static_cast<int>(x == 0 ? 0 : mpz_sizeinbase(x.get_mpz_t(), 2)))
        << hex(a);
  }
}

// The portable forms evaluate at compile time (the tables built from them do).
static_assert(wide::portable_divide(Uint128{3, 0}, 2).quotient == Uint128{1, 1ull << 63});
static_assert(wide::portable_multiply(all_ones, all_ones) == Uint128{all_ones - 1, 1});

}  // namespace
}  // namespace plaxen
