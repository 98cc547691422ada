// Powers of ten in extended precision for the decimal scaling of number entry. Each is the
// exact power rounded to nearest, ties to even, to 64 bits. The negative powers are the
// rounded reciprocals, so that scaling down multiplies and never divides.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "number/extended.h"
#include "number/wide.h"

namespace plaxen {

// 10^n for every n held: -64 to 27 (the one-step table of scaled_double), 32 to 56 in
// steps of 8, 64, 128, 192 and 256, the same negative powers and 10^-320 (the table of
// scale_by_ten_power). std::out_of_range for any other n.
const Extended& ten_power(int n);

// value x 10^exponent, scaled by the octal digits of |exponent| from the units upwards:
// for each non-zero digit e_j one multiplication by ten_power(±e_j x 8^j), each rounded to
// 64 bits. The table covers -383 <= exponent <= 319 (std::out_of_range beyond).
Extended scale_by_ten_power(const Extended& value, int exponent);

namespace detail {
// The one-step table of scaled_double: 10^n at n - lowest_one_step, rounded to 64 bits.
inline constexpr int lowest_one_step = -64;
inline constexpr int highest_one_step = 27;
inline constexpr std::size_t one_step_entries = highest_one_step - lowest_one_step + 1;
extern const std::array<Extended, one_step_entries> one_step_powers;

// The double step by scale_by_ten_power, out of line: few values come here.
std::optional<Extended> scaled_by_the_table(std::uint64_t significand, int exponent);

// significand x 10^exponent in one multiplication, to an Extended that rounds to the same
// double as the scaling's result; no value when that is not proven.
//
// Contract and proof. V = M x 10^E exactly (0 < M < 2^64, -64 <= E <= 27, so V and
// everything near it lies well inside the normal double range).
// 1. The scaling's result R: at most three table entries and three products, each rounded
//    to 64 bits with a relative error of at most 2^-64, so |R - V| <= 6.01 x 2^-64 x V.
// 2. W = M x 10^E with the rounded power, exactly (a 128-bit product): one rounded factor,
//    so |W - V| <= 2^-64 x V, and |R - W| < 7.1 x 2^-64 x W.
// 3. Write W = t x 2^s + r with 2^63 <= t < 2^64 and 0 <= r < 2^s; then W < 2^(64+s) and
//    |R - W| < 8 x 2^s: R lies within 8 units of t's last bit from W.
// 4. Rounding to 53 bits keeps t's top 53 bits; the 11 below, f = t mod 2^11, place W at
//    f + r / 2^s units above a double d, the midpoint of d and the next double being at
//    1024 units. When f < 1008, W and R lie below that midpoint (R < W + 8 < f + 9 <= 1016)
//    and above the midpoint below d (at -1024 units, or at -512 when d is a power of two
//    and R falls into the binade below), so both round to d. When f >= 1040, both lie
//    above the midpoint (R > W - 8 >= 1032) and below the next one (at 3072 units, or at
//    2048 + 1024 beyond a power of two), so both round to the next double.
// 5. T = t x 2^s, W without r, has the same 11 bits f and none below them, so it rounds as
//    W does outside 1008 <= f < 1040: to R's double.
// So outside that window (one value in 64) T is returned. A value that is a double (typed
// integers, and short fractions such as 2.5) has f near 0 or 2047 and always takes it.
inline std::optional<Extended> one_step_scaling(std::uint64_t significand, int exponent) {
  if (significand == 0 || exponent < lowest_one_step || exponent > highest_one_step) {
    return std::nullopt;
  }
  const Extended& power = one_step_powers[static_cast<std::size_t>(exponent - lowest_one_step)];
  const int leading = std::countl_zero(significand);
  const wide::Uint128 product = wide::multiply(significand << leading, power.significand);
  // t: the product's top 64 bits after the shift (0 or 1) that sets its top bit, formed
  // without a branch on the shift, which follows the digits.
  const std::uint64_t shift = 1 - (product.high >> 63);
  const std::uint64_t t = product.high << shift | (product.low >> 63 & shift);
  const std::uint64_t f = t & 0x7FF;
  if (f >= 1008 && f < 1040) return std::nullopt;  // near a midpoint: the scaling decides
  return Extended{false, power.exponent - leading + 64 - static_cast<int>(shift), t};
}
}  // namespace detail

// significand x 10^exponent scaled by scale_by_ten_power and then rounded to a double
// (round_to_double, which gives the double's exact value): the double step of number
// entry, bit for bit. Most values take the one-step shortcut above, which is proven to give
// the same double. No value when the rounded magnitude overflows the double range. Inline,
// as the rounding it ends with, for number entry.
inline std::optional<Extended> scaled_double(std::uint64_t significand, int exponent) {
  if (const std::optional<Extended> one_step = detail::one_step_scaling(significand, exponent)) {
    return round_to_double(*one_step);
  }
  return detail::scaled_by_the_table(significand, exponent);
}

}  // namespace plaxen
