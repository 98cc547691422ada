#include "extended_bits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>

namespace plaxen::testing {
namespace {

constexpr int x87_bias = 16383;
// Extended's exponent scales the integer significand, the x87 one the value 1.xxx.
constexpr int fraction_bits = 63;

}  // namespace

ExtendedBits to_bits(const Extended& value) {
  const std::uint16_t sign = value.negative ? 0x8000 : 0;
  if (value.is_zero()) return ExtendedBits{sign, 0};
  const std::int64_t biased = std::int64_t{value.exponent} + fraction_bits + x87_bias;
  if (biased < 1 || biased > 0x7FFE) throw std::out_of_range("outside the 80-bit normal range");
  return ExtendedBits{static_cast<std::uint16_t>(sign | biased), value.significand};
}

// The integer significand scaled by a power of two: from_integer normalises it.
Extended from_double(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) throw std::domain_error("not a finite number");
  const std::uint64_t significand = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  if (significand == 0) return Extended{negative, 0, 0};
  Extended result = from_integer(significand);
  result.negative = negative;
  result.exponent += std::max(biased, 1) - 1075;
  return result;
}

}  // namespace plaxen::testing
