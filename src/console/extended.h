// Extended precision: a 64-bit significand, rounded to nearest with ties to even, as the
// x87 80-bit format computes. Implemented with integers so that every platform gives the
// same bits, whatever its `long double` is.
//
// Contract: the exponent is an unbounded int, not 15 bits. Every value this program forms
// (products of two Singles, their differences and quotients, and the decimal scaling of
// number entry, at most 10^332 and at least 10^-346) lies well inside the 80-bit normal
// range, so the results equal those of the 80-bit format.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "console/bit_cast.h"
#include "console/wide.h"

namespace plaxen {

// IEEE 754 binary32, the type of every number the program stores, prints or reads.
using Single = float;
static_assert(std::numeric_limits<Single>::is_iec559 && sizeof(Single) == 4);

// value = (-1)^negative x significand x 2^exponent. Non-zero values are normalised: bit 63
// of the significand is set. Zero has significand 0 and keeps its sign.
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
// a - b and a x b rounded once to 64 bits. Signed zeros follow IEEE 754 for round to nearest.
Extended subtract(const Extended& a, const Extended& b);
// multiply is inline for the scaling loop of number entry. Both significands have bit 63
// set, so the exact product lies in [2^126, 2^128): after at most one shift left, its high
// half holds the 64 kept bits and its low half the rest, which rounds to nearest, ties to
// even, against one half (2^63). The shift and the rounding are formed without branches,
// so that random operands cost no mispredictions.
inline Extended multiply(const Extended& a, const Extended& b) {
  const bool negative = a.negative != b.negative;
  if (a.is_zero() || b.is_zero()) return Extended{negative, 0, 0};
  const detail::Uint128 product = detail::multiply_wide(a.significand, b.significand);
  const std::uint64_t shift = 1 - (product.high >> 63);  // 0 or 1
  const std::uint64_t high = product.high << shift | (product.low >> 63 & shift);
  const std::uint64_t low = product.low << shift;
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  const std::uint64_t kept = high + ((low > half) | ((low == half) & high));
  const std::int64_t exponent =
      std::int64_t{a.exponent} + b.exponent + 64 - static_cast<std::int64_t>(shift);
  if (kept == 0) return Extended{negative, static_cast<std::int32_t>(exponent + 1), half};
  return Extended{negative, static_cast<std::int32_t>(exponent), kept};
}

// a x b - c x d: both products exact, the difference rounded once to 64 bits.
Extended product_difference(Single a, Single b, Single c, Single d);
// a / b rounded once to 64 bits; b must not be zero.
Extended divide(Single a, Single b);

// Rounding to the binary formats, to nearest with ties to even, subnormal results and
// signed zeros included. No value when the rounded magnitude overflows the format.
inline std::optional<Single> round_to_single(const Extended& value);
std::optional<double> round_to_double(const Extended& value);

// A double rounded to a Single: round_to_single(from_double(value)) in one call; the same
// for a double given by its encoding, which keeps integer work out of the floating-point
// registers.
inline std::optional<Single> round_to_single(double value);
inline std::optional<Single> round_double_encoding_to_single(std::uint64_t bits);

namespace detail {
// (magnitude >> shift) rounded to nearest, ties to even, 1 <= shift <= 64, exact: the
// result may carry into bit 64 - shift (into nothing when shift is 64).
inline std::uint64_t round_right(std::uint64_t magnitude, int shift) {
  const std::uint64_t kept = shift == 64 ? 0 : magnitude >> shift;
  const std::uint64_t rest = magnitude - (shift == 64 ? 0 : kept << shift);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return kept + ((rest > half) | ((rest == half) & kept));  // no branch on random bits
}

// The encodings of round_to_single, or single_overflow when it has no value. Integers come
// back in registers, where the compiler builds an optional<Single> returned from another
// unit in memory and reloads it whole, stalling the caller.
constexpr std::uint64_t single_overflow = std::uint64_t{1} << 32;
std::uint64_t single_encoding(const Extended& value);
// A double (by its encoding) outside the normal Single range, through its exact Extended.
std::uint64_t single_encoding_outside(std::uint64_t bits);

// A double inside the normal Single range (2^-126 <= |value| < 2^128) rounds from its own
// bits, as round_to_format rounds its exact Extended there: the 53-bit significand loses
// 29 bits, and adding the rounded significand (2^23 to 2^24) to the shifted exponent less
// one carries a rounding up to 2^24 into the exponent, up to the infinity that means
// overflow. Inline for number entry, which rounds every value this way.
inline std::uint64_t single_encoding_of_double(std::uint64_t bits) {
  constexpr int double_fraction = 52;
  constexpr int single_fraction = 23;
  constexpr std::int64_t double_bias = 1023;
  constexpr std::int64_t single_bias = 127;
  constexpr std::uint64_t single_infinity = std::uint64_t{0xFF} << single_fraction;
  const std::int64_t exponent =
      static_cast<std::int64_t>(bits >> double_fraction & 0x7FF) - double_bias;
  if (exponent < 1 - single_bias || exponent > single_bias) return single_encoding_outside(bits);
  const std::uint64_t hidden = std::uint64_t{1} << double_fraction;
  const std::uint64_t kept =
      round_right((bits & (hidden - 1)) | hidden, double_fraction - single_fraction);
  const auto biased = static_cast<std::uint64_t>(exponent + single_bias);
  const std::uint64_t magnitude = ((biased - 1) << single_fraction) + kept;
  if (magnitude >= single_infinity) return single_overflow;
  return (bits >> 63) << 31 | magnitude;
}

inline std::optional<Single> single_of_encoding(std::uint64_t bits) {
  if (bits == single_overflow) return std::nullopt;
  return plaxen::bit_cast<Single>(static_cast<std::uint32_t>(bits));
}
}  // namespace detail

inline std::optional<Single> round_to_single(const Extended& value) {
  return detail::single_of_encoding(detail::single_encoding(value));
}
inline std::optional<Single> round_to_single(double value) {
  return round_double_encoding_to_single(plaxen::bit_cast<std::uint64_t>(value));
}
inline std::optional<Single> round_double_encoding_to_single(std::uint64_t bits) {
  return detail::single_of_encoding(detail::single_encoding_of_double(bits));
}

}  // namespace plaxen
