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
Extended multiply(const Extended& a, const Extended& b);
// a x b - c x d: both products exact, the difference rounded once to 64 bits.
Extended product_difference(Single a, Single b, Single c, Single d);
// a / b rounded once to 64 bits; b must not be zero.
Extended divide(Single a, Single b);

// Rounding to the binary formats, to nearest with ties to even, subnormal results and
// signed zeros included. No value when the rounded magnitude overflows the format.
std::optional<Single> round_to_single(const Extended& value);
std::optional<double> round_to_double(const Extended& value);

}  // namespace plaxen
