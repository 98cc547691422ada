// The table of ten_powers.h in the x87 layout (sign and biased exponent, then the
// significand with its explicit leading bit), each entry the exact power of ten rounded to
// nearest with ties to even, computed with exact integer arithmetic.
#include "console/ten_powers.h"

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>

namespace plaxen {
namespace {

struct TenPowerBits {
  int n;
  ExtendedBits bits;
};

constexpr std::array<TenPowerBits, 37> ten_power_bits{{
    {1, {0x4002, 0xA000000000000000}},
    {2, {0x4005, 0xC800000000000000}},
    {3, {0x4008, 0xFA00000000000000}},
    {4, {0x400C, 0x9C40000000000000}},
    {5, {0x400F, 0xC350000000000000}},
    {6, {0x4012, 0xF424000000000000}},
    {7, {0x4016, 0x9896800000000000}},
    {8, {0x4019, 0xBEBC200000000000}},
    {16, {0x4034, 0x8E1BC9BF04000000}},
    {24, {0x404E, 0xD3C21BCECCEDA100}},
    {32, {0x4069, 0x9DC5ADA82B70B59E}},
    {40, {0x4083, 0xEB194F8E1AE525FD}},
    {48, {0x409E, 0xAF298D050E4395D7}},
    {56, {0x40B9, 0x82818F1281ED44A0}},
    {64, {0x40D3, 0xC2781F49FFCFA6D5}},
    {128, {0x41A8, 0x93BA47C980E98CE0}},
    {192, {0x427C, 0xE070F78D3927556B}},
    {256, {0x4351, 0xAA7EEBFB9DF9DE8E}},
    {-1, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
    {-2, {0x3FF8, 0xA3D70A3D70A3D70A}},
    {-3, {0x3FF5, 0x83126E978D4FDF3B}},
    {-4, {0x3FF1, 0xD1B71758E219652C}},
    {-5, {0x3FEE, 0xA7C5AC471B478423}},
    {-6, {0x3FEB, 0x8637BD05AF6C69B6}},
    {-7, {0x3FE7, 0xD6BF94D5E57A42BC}},
    {-8, {0x3FE4, 0xABCC77118461CEFD}},
    {-16, {0x3FC9, 0xE69594BEC44DE15B}},
    {-24, {0x3FAF, 0x9ABE14CD44753B53}},
    {-32, {0x3F94, 0xCFB11EAD453994BA}},
    {-40, {0x3F7A, 0x8B61313BBABCE2C6}},
    {-48, {0x3F5F, 0xBB127C53B17EC159}},
    {-56, {0x3F44, 0xFB158592BE068D2F}},
    {-64, {0x3F2A, 0xA87FEA27A539E9A5}},
    {-128, {0x3E55, 0xDDD0467C64BCE4A1}},
    {-192, {0x3D81, 0x91FF83775423CC06}},
    {-256, {0x3CAC, 0xC0314325637A193A}},
    {-320, {0x3BD7, 0xFD00B897478238D1}},
}};

// The table by the octal place of the exponent (8^0, 8^1, 8^2) and its digit, for scaling
// up (index 0) and down (index 1); the digit 0 holds one, the entries the table lacks stay
// empty.
struct PlaceDigit {
  std::size_t direction;
  std::size_t place;
  std::size_t digit;
};
constexpr std::size_t places = 3;
constexpr std::size_t digits = 8;
using ScalingTable = std::array<std::array<std::array<std::optional<Extended>, digits>, places>, 2>;

// n as ±digit x 8^place, or no value when n has more than one non-zero octal digit or
// is beyond the third place.
std::optional<PlaceDigit> place_digit(int n) {
  const std::size_t direction = n < 0 ? 1 : 0;
  unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  for (std::size_t place = 0; place < places; ++place, magnitude /= 8) {
    if (magnitude % 8 != 0) {
      if (magnitude >= 8) return std::nullopt;
      return PlaceDigit{direction, place, magnitude};
    }
  }
  return std::nullopt;
}

const ScalingTable& scaling_table() {
  static const ScalingTable table = [] {
    ScalingTable entries{};
    for (auto& direction : entries) {
      for (auto& place : direction) place[0] = from_integer(1);  // a zero digit: exact
    }
    for (const TenPowerBits& entry : ten_power_bits) {
      const PlaceDigit at = *place_digit(entry.n);
      entries[at.direction][at.place][at.digit] = from_bits(entry.bits);
    }
    return entries;
  }();
  return table;
}

}  // namespace

const Extended& ten_power(int n) {
  const std::optional<PlaceDigit> at = place_digit(n);
  if (!at || !scaling_table()[at->direction][at->place][at->digit]) {
    throw std::out_of_range("no such power of ten in the table");
  }
  return *scaling_table()[at->direction][at->place][at->digit];
}

Extended scale_by_ten_power(const Extended& value, int exponent) {
  const auto& table = scaling_table()[exponent < 0 ? 1 : 0];
  unsigned remaining =
      exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
  Extended scaled = value;
  for (std::size_t place = 0; remaining != 0; ++place, remaining /= 8) {
    // A zero digit multiplies by one, which is exact: no branch on the digits.
    const std::size_t digit = remaining % 8;
    if (place == places || !table[place][digit]) {
      throw std::out_of_range("no such power of ten in the table");
    }
    scaled = multiply(scaled, *table[place][digit]);
  }
  return scaled;
}

}  // namespace plaxen
