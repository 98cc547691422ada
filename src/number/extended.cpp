// Extended precision with integers.
//
// Contract:
// - Rounding: every operation that can be inexact (subtract, multiply, divide and the
//   roundings to Single and double) rounds the exact result once, to nearest with ties to
//   even. multiply_exact and the conversions from Single, double and integers are exact.
// - Signed zeros as IEEE 754 gives them in round to nearest: x - x = +0, (-0) - (+0) = -0,
//   (+0) - (+0) = +0; the sign of a product or quotient is the exclusive or of the signs.
// - Ranges: the exponent is held in 32 bits and never limited, so there is no overflow or
//   underflow inside this format; the roundings to Single and double give subnormals and
//   signed zeros below the normal range and no value when the rounded magnitude exceeds
//   the largest finite value of the format (from 2^128 - 2^103 for Single and from
//   2^1024 - 2^970 for double, before rounding).
// - Preconditions: Singles and doubles are finite (std::domain_error otherwise); the
//   divisor of divide is not zero (std::invalid_argument); from_bits takes finite patterns
//   (std::domain_error otherwise).
#include "number/extended.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "number/bit_cast.h"
#include "number/wide.h"

namespace plaxen {
namespace {

// A 128-bit unsigned integer holds the exact product of two 64-bit significands and the
// aligned sum of two of them.
using Wide = wide::Uint128;
using wide::bit_width;

constexpr int significand_bits = 64;
constexpr int x87_bias = 16383;
// Extended's exponent scales the integer significand, the x87 one the value 1.xxx.
constexpr int fraction_bits = significand_bits - 1;

Extended zero(bool negative) { return Extended{negative, 0, 0}; }

std::int32_t to_exponent(std::int64_t exponent) { return static_cast<std::int32_t>(exponent); }

// (magnitude >> shift) rounded to nearest, ties to even. `inexact` says that the exact
// value lies strictly above `magnitude` by less than one of its units. 1 <= shift <= 127.
// The result may carry into bit 128 - shift.
Wide round_shift_sticky(Wide magnitude, int shift, bool inexact) {
  const Wide kept = magnitude >> shift;
  const Wide rest = magnitude - (kept << shift);
  const Wide half = Wide{1} << (shift - 1);
  const bool up = rest > half || (rest == half && (inexact || (kept.low & 1) != 0));
  return up ? kept + 1 : kept;
}

// (magnitude + a fraction below one unit when inexact) x 2^exponent, rounded to 64 bits.
// When inexact, magnitude has more than 64 bits, so the fraction lies below the rounding
// position.
Extended round_to_extended(bool negative, Wide magnitude, std::int64_t exponent, bool inexact) {
  if (magnitude == 0) return zero(negative);
  const int width = bit_width(magnitude);
  if (width <= significand_bits) {
    const int shift = significand_bits - width;
    return Extended{negative, to_exponent(exponent - shift), magnitude.low << shift};
  }
  int shift = width - significand_bits;
  Wide kept = round_shift_sticky(magnitude, shift, inexact);
  if (kept.high != 0) {  // rounded up to 2^64
    kept = kept >> 1;
    ++shift;
  }
  return Extended{negative, to_exponent(exponent + shift), kept.low};
}

// A 64-bit magnitude needs no rounding: only the shift that sets bit 63.
Extended normalise(bool negative, std::uint64_t magnitude, std::int64_t exponent) {
  if (magnitude == 0) return zero(negative);
  const int shift = std::countl_zero(magnitude);
  return Extended{negative, to_exponent(exponent - shift), magnitude << shift};
}

bool smaller_magnitude(const Extended& a, const Extended& b) {
  if (a.exponent != b.exponent) return a.exponent < b.exponent;
  return a.significand < b.significand;
}

// a + b, both non-zero, with |a| >= |b|. The larger significand is placed at bits 126..63
// of a 128-bit word and the smaller one shifted right by the exponent gap; bits shifted out
// are remembered as `lost`, which can only happen for a gap of 64 or more.
Extended add_ordered(const Extended& a, const Extended& b) {
  const Wide large = Wide{a.significand} << 63;
  const std::int64_t gap = std::int64_t{a.exponent} - b.exponent;
  Wide small = 0;
  bool lost = true;
  if (gap < 127) {
    const Wide placed = Wide{b.significand} << 63;
    small = placed >> static_cast<int>(gap);
    lost = (small << static_cast<int>(gap)) != placed;
  }
  const std::int64_t exponent = std::int64_t{a.exponent} - 63;
  if (a.negative == b.negative) return round_to_extended(a.negative, large + small, exponent, lost);
  if (!lost && large == small) return zero(false);
  // large - (small + f) = (large - small - 1) + (1 - f), with 0 < f < 1 when lost.
  const Wide difference = lost ? large - small - 1 : large - small;
  return round_to_extended(a.negative, difference, exponent, lost);
}

Extended add(const Extended& a, const Extended& b) {
  if (a.is_zero() && b.is_zero()) return zero(a.negative && b.negative);
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  return smaller_magnitude(a, b) ? add_ordered(b, a) : add_ordered(a, b);
}

// The value of a finite encoding of `format`, exactly.
Extended from_format(std::uint64_t bits, const detail::BinaryFormat& format) {
  const bool negative = (bits >> format.sign_bit & 1) != 0;
  const int exponent_bits = format.sign_bit - (format.precision - 1);
  const std::uint64_t all_ones = (std::uint64_t{1} << exponent_bits) - 1;
  const std::uint64_t biased = bits >> (format.precision - 1) & all_ones;
  const std::uint64_t hidden = std::uint64_t{1} << (format.precision - 1);
  const std::uint64_t fraction = bits & (hidden - 1);
  if (biased == all_ones) throw std::domain_error("not a finite number");
  const std::int64_t unit = format.min_exponent - (format.precision - 1);
  if (biased == 0) return normalise(negative, fraction, unit);
  return normalise(negative, fraction | hidden, unit + static_cast<std::int64_t>(biased) - 1);
}

}  // namespace

Extended from_bits(ExtendedBits bits) {
  const bool negative = (bits.sign_exponent & 0x8000) != 0;
  const int biased = bits.sign_exponent & 0x7FFF;
  if (biased == 0x7FFF) throw std::domain_error("not a finite number");
  // A biased exponent of 0 means the same scale as 1, without the leading bit.
  const int scale = std::max(biased, 1) - x87_bias - fraction_bits;
  return normalise(negative, bits.significand, scale);
}

Extended from_single(Single value) {
  return from_format(plaxen::bit_cast<std::uint32_t>(value), detail::single_format);
}

Extended from_double(double value) {
  return from_format(plaxen::bit_cast<std::uint64_t>(value), detail::double_format);
}

Extended from_integer(std::uint64_t value) { return normalise(false, value, 0); }

Extended multiply(const Extended& a, const Extended& b) {
  const bool negative = a.negative != b.negative;
  if (a.is_zero() || b.is_zero()) return zero(negative);
  const std::int64_t exponent = std::int64_t{a.exponent} + b.exponent;
  return round_to_extended(negative, wide::multiply(a.significand, b.significand), exponent, false);
}

Extended multiply_exact(Single a, Single b) { return multiply(from_single(a), from_single(b)); }

Extended subtract(const Extended& a, const Extended& b) {
  Extended negated = b;
  negated.negative = !b.negative;
  return add(a, negated);
}

Extended product_difference(Single a, Single b, Single c, Single d) {
  // Each product has at most 48 significant bits, so multiply_exact does not round.
  return subtract(multiply_exact(a, b), multiply_exact(c, d));
}

Extended divide(Single a, Single b) {
  const Extended dividend = from_single(a);
  const Extended divisor = from_single(b);
  // The 24 significant bits of each Single sit at the top of its 64-bit significand, so
  // only a zero divisor leaves nothing there.
  constexpr int single_shift = significand_bits - 24;
  const std::uint64_t denominator = divisor.significand >> single_shift;
  if (denominator == 0) throw std::invalid_argument("division by zero");
  const bool negative = dividend.negative != divisor.negative;
  if (dividend.is_zero()) return zero(negative);
  constexpr int quotient_shift = 104;  // 2^23 << 104 < 2^128; the quotient keeps > 64 bits
  const Wide numerator = Wide{dividend.significand >> single_shift} << quotient_shift;
  const wide::Division quotient = wide::divide(numerator, denominator);
  const bool inexact = quotient.remainder != 0;
  const std::int64_t exponent = std::int64_t{dividend.exponent} - divisor.exponent - quotient_shift;
  return round_to_extended(negative, quotient.quotient, exponent, inexact);
}

}  // namespace plaxen
