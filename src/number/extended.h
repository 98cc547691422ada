// Extended precision: a 64-bit significand, rounded to nearest with ties to even, as the
// x87 80-bit format computes. Implemented with integers so that every platform gives the
// same bits, whatever its `long double` is.
//
// Contract: the exponent is an unbounded int, not 15 bits. Every value this program forms
// (products of two Singles, their differences and quotients, and the decimal scaling of
// number entry, at most 10^332 and at least 10^-346) lies well inside the 80-bit normal
// range, so the results equal those of the 80-bit format.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "number/bit_cast.h"
#include "number/number.h"

namespace plaxen {

// value = (-1)^negative x significand x 2^exponent. Non-zero values are normalised: bit 63
// of the significand is set. Zero has significand 0 and exponent 0, and keeps its sign.
struct Extended {
  bool negative = false;
  std::int32_t exponent = 0;
  std::uint64_t significand = 0;
  bool is_zero() const { return significand == 0; }
  friend bool operator==(const Extended&, const Extended&) = default;
};

// The x87 memory layout: sign and 15-bit biased exponent, then the 64-bit significand with
// its explicit leading bit. Constants are kept in this form.
struct ExtendedBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};
Extended from_bits(ExtendedBits bits);

// Exact conversions.
Extended from_single(Single value);
Extended from_double(double value);
Extended from_integer(std::uint64_t value);

// The exact product of two Singles (48 significant bits at most).
Extended multiply_exact(Single a, Single b);
// a - b rounded once to 64 bits. Signed zeros follow IEEE 754 for round to nearest.
Extended subtract(const Extended& a, const Extended& b);
// a x b rounded once to 64 bits.
Extended multiply(const Extended& a, const Extended& b);
// a x b - c x d: both products exact, the difference rounded once to 64 bits.
Extended product_difference(Single a, Single b, Single c, Single d);
// a / b rounded once to 64 bits; b must not be zero.
Extended divide(Single a, Single b);

namespace detail {
// An IEEE 754 binary interchange format: significand bits with the hidden one, the
// unbiased exponents of its normal range, the position of its sign bit.
struct BinaryFormat {
  int precision;
  int min_exponent;
  int max_exponent;
  int sign_bit;
};
inline constexpr BinaryFormat single_format{24, -126, 127, 31};
inline constexpr BinaryFormat double_format{53, -1022, 1023, 63};

// (magnitude >> shift) rounded to nearest, ties to even, 1 <= shift <= 64, exact: the
// result may carry into bit 64 - shift (into nothing when shift is 64).
inline std::uint64_t round_shift_exact(std::uint64_t magnitude, int shift) {
  const std::uint64_t kept = shift == 64 ? 0 : magnitude >> shift;
  const std::uint64_t rest =
      shift == 64 ? magnitude : magnitude & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return kept + ((rest > half) | ((rest == half) & kept));  // no branch on random bits
}

// `value` rounded to the precision and range of `format`, as the exact value of the result;
// no value when it overflows the format.
inline std::optional<Extended> round_to_format(const Extended& value, const BinaryFormat& format) {
  // value lies in [2^top, 2^(top+1)); a zero, with exponent 0, lies in the normal range of
  // either format and rounds to itself there.
  const std::int64_t top = std::int64_t{value.exponent} + 63;
  const auto normal_span = static_cast<std::uint64_t>(format.max_exponent - format.min_exponent);
  if (static_cast<std::uint64_t>(top - format.min_exponent) <= normal_span) {
    // The normal range: the significand loses a fixed count of bits; a rounding up to
    // 2^precision moves the value into the next binade, beyond the last one an overflow.
    const int lost = 64 - format.precision;
    const std::uint64_t digits = round_shift_exact(value.significand, lost);
    const auto carry = static_cast<int>(digits >> format.precision);
    if (top + carry > format.max_exponent) return std::nullopt;
    return Extended{value.negative, value.exponent + carry, digits << (lost - carry)};
  }
  if (top > format.max_exponent) return std::nullopt;
  // Below the normal range the unit stays at its minimum.
  const std::int64_t unit = format.min_exponent - (format.precision - 1);
  const std::int64_t shift = unit - value.exponent;
  if (shift > 64) return Extended{value.negative, 0, 0};  // below half the smallest subnormal
  const std::uint64_t digits = round_shift_exact(value.significand, static_cast<int>(shift));
  if (digits == 0) return Extended{value.negative, 0, 0};
  const int leading = std::countl_zero(digits);
  return Extended{value.negative, static_cast<std::int32_t>(unit - leading), digits << leading};
}

// The encoding of a value that `format` holds exactly.
inline std::uint64_t encoding(const Extended& exact, const BinaryFormat& format) {
  const std::uint64_t sign = exact.negative ? std::uint64_t{1} << format.sign_bit : 0;
  if (exact.is_zero()) return sign;
  const int fraction = format.precision - 1;
  const std::int64_t top = std::int64_t{exact.exponent} + 63;
  if (top < format.min_exponent) {  // subnormal: the digits at the smallest unit
    return sign | exact.significand >> (format.min_exponent - fraction - exact.exponent);
  }
  const auto biased = static_cast<std::uint64_t>(top + format.max_exponent);
  const std::uint64_t hidden = std::uint64_t{1} << fraction;
  return sign | biased << fraction | (exact.significand >> (63 - fraction) & (hidden - 1));
}
}  // namespace detail

// Rounding to the binary formats, to nearest with ties to even, subnormal results and
// signed zeros included. No value when the rounded magnitude overflows the format. The
// double comes as its exact value: number entry rounds to a double only to round on to a
// Single. Inline, as number entry rounds every value twice.
inline std::optional<Single> round_to_single(const Extended& value) {
  const std::optional<Extended> rounded = detail::round_to_format(value, detail::single_format);
  if (!rounded) return std::nullopt;
  return plaxen::bit_cast<Single>(
      static_cast<std::uint32_t>(detail::encoding(*rounded, detail::single_format)));
}
inline std::optional<Extended> round_to_double(const Extended& value) {
  return detail::round_to_format(value, detail::double_format);
}

}  // namespace plaxen
