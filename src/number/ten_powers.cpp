// The table of ten_powers.h in the x87 layout (sign and biased exponent, then the
// significand with its explicit leading bit), each entry the exact power of ten rounded to
// nearest with ties to even. The bit patterns are written out; rounded_ten_power computes
// each again at compile time with exact integers, and the build fails on a difference.
#include "number/ten_powers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>

#include "number/wide.h"

namespace plaxen {
namespace {

// --- Powers of ten at compile time -------------------------------------------------------
// 10^n rounded to nearest, ties to even, to 64 bits, from exact integers of N 64-bit words:
// - n >= 0: 10^n = 5^n x 2^n, 5^n by n exact multiplications by 5 (N words hold 5^n up to
//   n = 27 x N);
// - n < 0: 10^n = floor(2^(64N-1) / 5^-n) x 2^(-(64N-1) + n) plus a positive remainder. The
//   quotient comes from -n exact divisions by 5 (floor(floor(a / b) / c) = floor(a / (b x
//   c))) and must keep at least 66 bits: 64N - 1 - 2.33 x (-n) >= 66. 2^(64N-1) is no
//   multiple of 5, so a nonzero part is always dropped and no entry meets a tie.

template <std::size_t N>
using Words = std::array<std::uint64_t, N>;  // least significant word first

template <std::size_t N>
constexpr Words<N> divided_by_five(Words<N> value) {
  std::uint64_t remainder = 0;
  for (std::size_t i = N; i-- > 0;) {
    const wide::Division step = wide::divide(wide::Uint128{remainder, value[i]}, 5);
    value[i] = step.quotient.low;
    remainder = step.remainder;
  }
  return value;
}

template <std::size_t N>
constexpr Words<N> times_five(Words<N> value) {
  std::uint64_t carry = 0;
  for (std::uint64_t& word : value) {
    const wide::Uint128 product = wide::multiply(word, 5) + carry;
    word = product.low;
    carry = product.high;
  }
  return value;
}

// Bits from, from + 1, ... of value, as many as fit in 64 bits; 0 <= from, from + 64 <= 64N.
template <std::size_t N>
constexpr std::uint64_t bits_from(const Words<N>& value, int from) {
  const auto word = static_cast<std::size_t>(from / 64);
  const int offset = from % 64;
  if (offset == 0) return value[word];
  return value[word] >> offset | value[word + 1] << (64 - offset);
}

// Whether any of the bits below `position` is set.
template <std::size_t N>
constexpr bool any_below(const Words<N>& value, int position) {
  const auto whole = static_cast<std::size_t>(position / 64);
  for (std::size_t i = 0; i < whole; ++i) {
    if (value[i] != 0) return true;
  }
  const int part = position % 64;
  return part != 0 && (value[whole] & ((std::uint64_t{1} << part) - 1)) != 0;
}

// (value + a fraction, nonzero when `inexact`) x 2^scale, value > 0, rounded to 64 bits.
template <std::size_t N>
constexpr Extended rounded(const Words<N>& value, int scale, bool inexact) {
  std::size_t top = N - 1;
  while (value[top] == 0) --top;
  const int shift = 64 * static_cast<int>(top) + static_cast<int>(std::bit_width(value[top])) - 64;
  if (shift <= 0) return Extended{false, scale + shift, value[0] << -shift};  // exact
  std::uint64_t kept = bits_from(value, shift);
  int exponent = scale + shift;
  const bool half = (bits_from(value, shift - 1) & 1) != 0;
  const bool beyond_half = inexact || any_below(value, shift - 1);
  if (half && (beyond_half || (kept & 1) != 0) && ++kept == 0) {  // carried into 2^64
    kept = std::uint64_t{1} << 63;
    ++exponent;
  }
  return Extended{false, exponent, kept};
}

template <std::size_t N>
constexpr Extended rounded_ten_power(int n) {
  Words<N> value{};
  if (n >= 0) {
    value[0] = 1;
    for (int i = 0; i < n; ++i) value = times_five(value);
    return rounded(value, n, false);
  }
  value[N - 1] = std::uint64_t{1} << 63;
  for (int i = 0; i < -n; ++i) value = divided_by_five(value);
  return rounded(value, -(64 * static_cast<int>(N) - 1) + n, true);
}

struct TenPowerBits {
  int n;
  ExtendedBits bits;
};

constexpr std::array<TenPowerBits, 37> ten_power_bits{{
    {1, {0x4002, 0xA000000000000000}},    {2, {0x4005, 0xC800000000000000}},
    {3, {0x4008, 0xFA00000000000000}},    {4, {0x400C, 0x9C40000000000000}},
    {5, {0x400F, 0xC350000000000000}},    {6, {0x4012, 0xF424000000000000}},
    {7, {0x4016, 0x9896800000000000}},    {8, {0x4019, 0xBEBC200000000000}},
    {16, {0x4034, 0x8E1BC9BF04000000}},   {24, {0x404E, 0xD3C21BCECCEDA100}},
    {32, {0x4069, 0x9DC5ADA82B70B59E}},   {40, {0x4083, 0xEB194F8E1AE525FD}},
    {48, {0x409E, 0xAF298D050E4395D7}},   {56, {0x40B9, 0x82818F1281ED44A0}},
    {64, {0x40D3, 0xC2781F49FFCFA6D5}},   {128, {0x41A8, 0x93BA47C980E98CE0}},
    {192, {0x427C, 0xE070F78D3927556B}},  {256, {0x4351, 0xAA7EEBFB9DF9DE8E}},
    {-1, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},   {-2, {0x3FF8, 0xA3D70A3D70A3D70A}},
    {-3, {0x3FF5, 0x83126E978D4FDF3B}},   {-4, {0x3FF1, 0xD1B71758E219652C}},
    {-5, {0x3FEE, 0xA7C5AC471B478423}},   {-6, {0x3FEB, 0x8637BD05AF6C69B6}},
    {-7, {0x3FE7, 0xD6BF94D5E57A42BC}},   {-8, {0x3FE4, 0xABCC77118461CEFD}},
    {-16, {0x3FC9, 0xE69594BEC44DE15B}},  {-24, {0x3FAF, 0x9ABE14CD44753B53}},
    {-32, {0x3F94, 0xCFB11EAD453994BA}},  {-40, {0x3F7A, 0x8B61313BBABCE2C6}},
    {-48, {0x3F5F, 0xBB127C53B17EC159}},  {-56, {0x3F44, 0xFB158592BE068D2F}},
    {-64, {0x3F2A, 0xA87FEA27A539E9A5}},  {-128, {0x3E55, 0xDDD0467C64BCE4A1}},
    {-192, {0x3D81, 0x91FF83775423CC06}}, {-256, {0x3CAC, 0xC0314325637A193A}},
    {-320, {0x3BD7, 0xFD00B897478238D1}},
}};

// Each entry of the table is its power of ten as rounded_ten_power gives it, with 896-bit
// words (5^256 has 595 bits; 2^895 / 5^320 keeps 152). Each entry is a constant evaluation
// of its own, so that no compiler's step limit is reached.
constexpr bool matches_its_power(const TenPowerBits& entry) {
  const Extended power = rounded_ten_power<14>(entry.n);
  return entry.bits.sign_exponent == power.exponent + 63 + 16383 &&
         entry.bits.significand == power.significand;
}
template <std::size_t I>
struct EntryCheck {
  static constexpr bool value = matches_its_power(ten_power_bits[I]);
};
template <std::size_t... I>
constexpr bool every_entry_matches(std::index_sequence<I...>) {
  return (EntryCheck<I>::value && ...);
}
static_assert(every_entry_matches(std::make_index_sequence<ten_power_bits.size()>()),
              "an entry of ten_power_bits is not its power of ten rounded to 64 bits");

// The table by the octal place of the exponent (8^0, 8^1, 8^2) and its digit, for scaling
// up (index 0) and down (index 1); the digit 0 holds one, the entries the table lacks stay
// empty.
struct PlaceDigit {
  std::size_t direction;
  std::size_t place;
  std::size_t digit;
};
constexpr std::size_t places = 3;
constexpr std::size_t digits = 8;
using ScalingTable = std::array<std::array<std::array<std::optional<Extended>, digits>, places>, 2>;

// n as ±digit x 8^place, or no value when n has more than one non-zero octal digit or
// is beyond the third place.
std::optional<PlaceDigit> place_digit(int n) {
  const std::size_t direction = n < 0 ? 1 : 0;
  unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  for (std::size_t place = 0; place < places; ++place, magnitude /= 8) {
    if (magnitude % 8 != 0) {
      if (magnitude >= 8) return std::nullopt;
      return PlaceDigit{direction, place, magnitude};
    }
  }
  return std::nullopt;
}

const ScalingTable& scaling_table() {
  static const ScalingTable table = [] {
    ScalingTable entries{};
    for (auto& direction : entries) {
      for (auto& place : direction) place[0] = from_integer(1);  // a zero digit: exact
    }
    for (const TenPowerBits& entry : ten_power_bits) {
      const PlaceDigit at = *place_digit(entry.n);
      entries[at.direction][at.place][at.digit] = from_bits(entry.bits);
    }
    return entries;
  }();
  return table;
}

}  // namespace

// 10^n for the one-step scaling, each rounded to nearest to 64 bits, computed at compile
// time (rounded_ten_power, 256-bit words).
constexpr std::array<Extended, detail::one_step_entries> detail::one_step_powers = [] {
  std::array<Extended, one_step_entries> powers{};
  for (int n = lowest_one_step; n <= highest_one_step; ++n) {
    powers[static_cast<std::size_t>(n - lowest_one_step)] = rounded_ten_power<4>(n);
  }
  return powers;
}();

namespace {

// Where the scaling table holds a power of the one-step table, both give the same bits.
constexpr bool one_step_matches_the_table() {
  return std::all_of(ten_power_bits.begin(), ten_power_bits.end(), [](const TenPowerBits& entry) {
    using detail::lowest_one_step;
    if (entry.n < lowest_one_step || entry.n > detail::highest_one_step) return true;
    const Extended& power =
        detail::one_step_powers[static_cast<std::size_t>(entry.n - lowest_one_step)];
    return entry.bits.sign_exponent == power.exponent + 63 + 16383 &&
           entry.bits.significand == power.significand;
  });
}
static_assert(one_step_matches_the_table(), "the one-step table and ten_power_bits differ");

}  // namespace

const Extended& ten_power(int n) {
  if (n >= detail::lowest_one_step && n <= detail::highest_one_step) {
    return detail::one_step_powers[static_cast<std::size_t>(n - detail::lowest_one_step)];
  }
  const std::optional<PlaceDigit> at = place_digit(n);
  if (!at || !scaling_table()[at->direction][at->place][at->digit]) {
    throw std::out_of_range("no such power of ten in the table");
  }
  return *scaling_table()[at->direction][at->place][at->digit];
}

std::optional<Extended> detail::scaled_by_the_table(std::uint64_t significand, int exponent) {
  return round_to_double(scale_by_ten_power(from_integer(significand), exponent));
}

Extended scale_by_ten_power(const Extended& value, int exponent) {
  const auto& table = scaling_table()[exponent < 0 ? 1 : 0];
  unsigned remaining =
      exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
  Extended scaled = value;
  for (std::size_t place = 0; remaining != 0; ++place, remaining /= 8) {
    // A zero digit multiplies by one, which is exact: no branch on the digits.
    const std::size_t digit = remaining % 8;
    if (place == places || !table[place][digit]) {
      throw std::out_of_range("no such power of ten in the table");
    }
    scaled = multiply(scaled, *table[place][digit]);
  }
  return scaled;
}

}  // namespace plaxen
