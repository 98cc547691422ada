#include "extended_bits.h"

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

}  // namespace plaxen::testing
