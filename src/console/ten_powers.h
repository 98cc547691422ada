// Powers of ten in extended precision for the decimal scaling of number entry. Each is the
// exact power rounded to nearest, ties to even, to 64 bits. The negative powers are the
// rounded reciprocals, so that scaling down multiplies and never divides.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/extended.h"
#include "console/wide.h"

namespace plaxen {

// 10^n for n = 1 to 7, 8 to 56 in steps of 8, 64, 128, 192 and 256, and the same negative
// powers and 10^-320. std::out_of_range for any other n.
const Extended& ten_power(int n);

// value x 10^exponent, scaled by the octal digits of |exponent| from the units upwards:
// for each non-zero digit e_j one multiplication by ten_power(±e_j x 8^j), each rounded to
// 64 bits. The table covers -383 <= exponent <= 319 (std::out_of_range beyond).
Extended scale_by_ten_power(const Extended& value, int exponent);

// 10^n rounded to nearest, ties to even, to 64 bits, for -64 <= n <= 27: the table of the
// one-step estimate in scale_to_double. std::out_of_range for any other n.
const Extended& nearest_ten_power(int n);

// significand x 10^exponent scaled as scale_by_ten_power scales it and then rounded to a
// double (round_to_double): the double step of number entry, bit for bit, with a shortcut
// for most values (its contract below). The result is the double's
// encoding, or no_double when the rounded magnitude overflows the double range: a plain
// integer comes back in a register, where an optional<double> would be stored in two
// pieces and reloaded whole, which stalls the caller.
constexpr std::uint64_t no_double = ~std::uint64_t{0};  // a NaN, which no rounding gives

namespace detail {
// The estimate's table of scale_to_double: nearest_ten_power(n) at n - lowest_estimate.
constexpr int lowest_estimate = -64;
constexpr int highest_estimate = 27;
constexpr std::size_t estimate_entries = highest_estimate - lowest_estimate + 1;
extern const std::array<Extended, estimate_entries> nearest_powers;
// The double step the slow way: scale_by_ten_power, then round_to_double.
std::uint64_t scaled_double(std::uint64_t significand, int exponent);
}  // namespace detail

// The estimate: the encoding of the double in one multiplication, when it is provably that
// of the scaling; no value otherwise (scale_to_double then scales). Inline, so that number
// entry's conversion runs without a call.
//
// Contract and proof. V = M x 10^E exactly (0 < M < 2^64, -64 <= E <= 27, so V and
// everything near it lies well inside the normal double range).
// 1. The scaling's result R: at most three table entries and three products, each rounded
//    to 64 bits with a relative error of at most 2^-64, so |R - V| <= 6.01 x 2^-64 x V.
// 2. The estimate W = M x nearest_ten_power(E), exactly (a 128-bit product): one rounded
//    factor, so |W - V| <= 2^-64 x V, and |R - W| < 7.1 x 2^-64 x W.
// 3. Write W = t x 2^s + r with 2^63 <= t < 2^64 and 0 <= r < 2^s; then W < 2^(64+s) and
//    |R - W| < 8 x 2^s: R lies within 8 units of t's last bit from W.
// 4. Rounding to 53 bits keeps t's top 53 bits; the 11 below, f = t mod 2^11, place W at
//    f + r / 2^s units above a double d, the midpoint of d and the next double being at
//    1024 units. When f < 1008, W and R lie below that midpoint (R < W + 8 < f + 9 <= 1016)
//    and above the midpoint below d (at -1024 units, or at -512 when d is a power of two
//    and R falls into the binade below), so both round to d. When f >= 1040, both lie
//    above the midpoint (R > W - 8 >= 1032) and below the next one (at 3072 units, or at
//    2048 + 1024 beyond a power of two), so both round to the next double.
// So outside 1008 <= f < 1040 (one value in 64) W rounded to 53 bits is R rounded to 53
// bits: the double step's result. A value that is a double (typed integers, and short
// fractions such as 2.5) has f near 0 or 2047 and always takes the estimate.
inline std::optional<std::uint64_t> estimated_double(std::uint64_t significand,
                                                     std::int64_t exponent) {
  using detail::highest_estimate;
  using detail::lowest_estimate;
  if (significand == 0 || exponent < lowest_estimate || exponent > highest_estimate) {
    return std::nullopt;
  }
  const Extended& power =
      detail::nearest_powers[static_cast<std::size_t>(exponent - lowest_estimate)];
  const int leading = std::countl_zero(significand);
  const detail::Uint128 product = detail::multiply_wide(significand << leading, power.significand);
  const std::uint64_t shift = 1 - (product.high >> 63);  // t's top bit set
  const std::uint64_t t = product.high << shift | (product.low >> 63 & shift);
  const std::uint64_t f = t & 0x7FF;
  if (f - 1008 < 32) return std::nullopt;  // near a midpoint: the scaling decides
  // d or the next double: kept x 2^unit with 2^52 <= kept <= 2^53. Its encoding is the
  // biased exponent of 2^52 x 2^unit, less one, above kept, whose bit 52 (or 53 when it
  // carried) adds the one back.
  const std::uint64_t kept = (t >> 11) + (f >= 1024 ? 1 : 0);
  const std::int64_t unit = std::int64_t{power.exponent} - leading + 64 + 11 -
                            static_cast<std::int64_t>(shift);
  const auto biased = static_cast<std::uint64_t>(unit + 52 + 1023);
  return ((biased - 1) << 52) + kept;
}

inline std::uint64_t scale_to_double(std::uint64_t significand, int exponent) {
  if (const std::optional<std::uint64_t> estimate = estimated_double(significand, exponent)) {
    return *estimate;
  }
  return detail::scaled_double(significand, exponent);
}

}  // namespace plaxen
