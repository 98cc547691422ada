// A 128-bit unsigned integer of two 64-bit halves, for the few wide steps of the extended
// arithmetic and the number format: the full 64 x 64-bit product, shifts, sums and
// differences, and division by a 64-bit divisor.
//
// Contract: every operation is exact modulo 2^128 (the product and division below cannot
// wrap) and gives the same value on every C++20 compiler, whatever its word size. Shifts
// take counts from 0 to 127; the divisor of divide is not zero. Where the compiler has a
// native 128-bit integer (GCC and Clang on 64-bit targets), multiply and divide use it
// at run time; the portable forms beside them are the definition, and the unit tests check
// that both give the same results.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <type_traits>

namespace plaxen::wide {

// value = high x 2^64 + low
struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  constexpr Uint128() = default;
  constexpr Uint128(std::uint64_t value) : low(value) {}  // NOLINT: widening, as for integers
  constexpr Uint128(std::uint64_t high_half, std::uint64_t low_half)
      : high(high_half), low(low_half) {}

  friend constexpr bool operator==(const Uint128&, const Uint128&) = default;
  friend constexpr std::strong_ordering operator<=>(const Uint128& a, const Uint128& b) {
    return a.high != b.high ? a.high <=> b.high : a.low <=> b.low;
  }
};

constexpr Uint128 operator+(Uint128 a, Uint128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

constexpr Uint128 operator-(Uint128 a, Uint128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

constexpr Uint128 operator<<(Uint128 value, int shift) {
  if (shift == 0) return value;
  if (shift >= 64) return {value.low << (shift - 64), 0};
  return {(value.high << shift) | (value.low >> (64 - shift)), value.low << shift};
}

constexpr Uint128 operator>>(Uint128 value, int shift) {
  if (shift == 0) return value;
  if (shift >= 64) return {0, value.high >> (shift - 64)};
  return {value.high >> shift, (value.low >> shift) | (value.high << (64 - shift))};
}

// The number of significant bits: 0 for 0, 128 when the top bit is set.
constexpr int bit_width(Uint128 value) {
  if (value.high != 0) return 128 - std::countl_zero(value.high);
  return 64 - std::countl_zero(value.low);
}

// a x b from 32-bit halves: a x b = a1 b1 2^64 + (a1 b0 + a0 b1) 2^32 + a0 b0. The middle
// column gathers the carry out of a0 b0 and the low halves of the cross products; it stays
// below 3 x 2^32.
constexpr Uint128 portable_multiply(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t half_mask = 0xFFFF'FFFF;
  const std::uint64_t a0 = a & half_mask;
  const std::uint64_t a1 = a >> 32;
  const std::uint64_t b0 = b & half_mask;
  const std::uint64_t b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0;
  const std::uint64_t p01 = a0 * b1;
  const std::uint64_t p10 = a1 * b0;
  const std::uint64_t p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & half_mask) + (p10 & half_mask);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & half_mask)};
}

struct Division {
  Uint128 quotient;
  std::uint64_t remainder = 0;
};

// (high x 2^64 + low) / divisor when high < divisor, so that the quotient has 64 bits: long
// division in base 2^32 with a normalised divisor, each quotient digit estimated from the
// divisor's top digit and corrected at most twice (Knuth, TAOCP vol. 2, 4.3.1, algorithm D;
// the two-digit form of Hacker's Delight, 9-3, divlu).
constexpr Division portable_divide_narrow(std::uint64_t high, std::uint64_t low,
                                          std::uint64_t divisor) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  constexpr std::uint64_t half_mask = base - 1;
  // 1. Normalise: the divisor's top bit set, the dividend shifted alike.
  const int shift = std::countl_zero(divisor);
  const std::uint64_t v = divisor << shift;
  const std::uint64_t v1 = v >> 32;
  const std::uint64_t v0 = v & half_mask;
  const std::uint64_t u32 = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t u10 = low << shift;
  const std::uint64_t u1 = u10 >> 32;
  const std::uint64_t u0 = u10 & half_mask;
  // 2. The upper quotient digit from u32:u1, then the partial remainder (below v).
  std::uint64_t q1 = u32 / v1;
  std::uint64_t estimate_rest = u32 - q1 * v1;
  while (q1 >= base || q1 * v0 > base * estimate_rest + u1) {
    --q1;
    estimate_rest += v1;
    if (estimate_rest >= base) break;
  }
  const std::uint64_t u21 = u32 * base + u1 - q1 * v;  // modulo 2^64; the true value is < v
  // 3. The lower quotient digit from u21:u0, and the remainder shifted back.
  std::uint64_t q0 = u21 / v1;
  estimate_rest = u21 - q0 * v1;
  while (q0 >= base || q0 * v0 > base * estimate_rest + u0) {
    --q0;
    estimate_rest += v1;
    if (estimate_rest >= base) break;
  }
  return {Uint128{q1 * base + q0}, (u21 * base + u0 - q0 * v) >> shift};
}

// dividend / divisor and its remainder, divisor > 0: the high half first, then the rest.
constexpr Division portable_divide(Uint128 dividend, std::uint64_t divisor) {
  const std::uint64_t high_quotient = dividend.high / divisor;
  const Division rest = portable_divide_narrow(dividend.high % divisor, dividend.low, divisor);
  return {Uint128{high_quotient, rest.quotient.low}, rest.remainder};
}

#if defined(__SIZEOF_INT128__)
namespace detail {
__extension__ using NativeUint128 = unsigned __int128;  // __extension__: -Wpedantic
constexpr NativeUint128 to_native(Uint128 value) {
  return NativeUint128{value.high} << 64 | value.low;
}
constexpr Uint128 from_native(NativeUint128 value) {
  return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}
}  // namespace detail
#endif

// The full product a x b.
constexpr Uint128 multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  if (!std::is_constant_evaluated()) {
    return detail::from_native(detail::NativeUint128{a} * b);
  }
#endif
  return portable_multiply(a, b);
}

constexpr Division divide(Uint128 dividend, std::uint64_t divisor) {
#if defined(__SIZEOF_INT128__)
  if (!std::is_constant_evaluated()) {
    const detail::NativeUint128 native = detail::to_native(dividend);
    return {detail::from_native(native / divisor), static_cast<std::uint64_t>(native % divisor)};
  }
#endif
  return portable_divide(dividend, divisor);
}

// The low 128 bits of value x factor.
constexpr Uint128 operator*(Uint128 value, std::uint64_t factor) {
  const Uint128 low = multiply(value.low, factor);
  return {low.high + value.high * factor, low.low};
}

}  // namespace plaxen::wide
