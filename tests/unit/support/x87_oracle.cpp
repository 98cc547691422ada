#include "x87_oracle.h"

#if PLAXEN_X87_ORACLE
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plaxen::testing::x87 {
namespace {

// The register format in memory: the significand in bytes 0-7, sign and exponent in 8-9.
long double to_long_double(ExtendedBits bits) {
  long double value = 0;
  std::memcpy(&value, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &bits.sign_exponent,
              sizeof bits.sign_exponent);
  return value;
}

ExtendedBits to_bits(long double value) {
  ExtendedBits bits{};
  std::memcpy(&bits.significand, &value, sizeof bits.significand);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof bits.sign_exponent);
  return bits;
}

}  // namespace

bool rounds_to_extended_precision() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  constexpr std::uint16_t precision_mask = 0x0300;  // 0x0300: 64-bit significand
  constexpr std::uint16_t rounding_mask = 0x0C00;   // 0: round to nearest, ties to even
  return (control & precision_mask) == 0x0300 && (control & rounding_mask) == 0;
}

ExtendedBits product_difference(Single a, Single b, Single c, Single d) {
  const long double first = static_cast<long double>(a) * static_cast<long double>(b);
  const long double second = static_cast<long double>(c) * static_cast<long double>(d);
  return to_bits(first - second);
}

ExtendedBits divide(Single a, Single b) {
  return to_bits(static_cast<long double>(a) / static_cast<long double>(b));
}

ExtendedBits multiply(ExtendedBits a, ExtendedBits b) {
  return to_bits(to_long_double(a) * to_long_double(b));
}

ExtendedBits subtract(ExtendedBits a, ExtendedBits b) {
  return to_bits(to_long_double(a) - to_long_double(b));
}

// fsts and fstl store the top of the register stack, rounded by the control word, as a
// single or double; an overflow gives an infinity (the exception is masked by default).
std::optional<Single> store_single(ExtendedBits value) {
  Single stored = 0;
  __asm__("fsts %0" : "=m"(stored) : "t"(to_long_double(value)));
  if (std::isinf(stored)) return std::nullopt;
  return stored;
}

std::optional<double> store_double(ExtendedBits value) {
  double stored = 0;
  __asm__("fstl %0" : "=m"(stored) : "t"(to_long_double(value)));
  if (std::isinf(stored)) return std::nullopt;
  return stored;
}

}  // namespace plaxen::testing::x87
#endif
