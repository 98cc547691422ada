// Powers of ten in extended precision for the decimal scaling of number entry. Each is the
// exact power rounded to nearest, ties to even, to 64 bits. The negative powers are the
// rounded reciprocals, so that scaling down multiplies and never divides.
#pragma once

#include <cstdint>
#include <optional>

#include "console/extended.h"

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
// for most values (see its contract in ten_powers.cpp). The result is the double's
// encoding, or no_double when the rounded magnitude overflows the double range: a plain
// integer comes back in a register, where an optional<double> would be stored in two
// pieces and reloaded whole, which stalls the caller.
constexpr std::uint64_t no_double = ~std::uint64_t{0};  // a NaN, which no rounding gives
std::uint64_t scale_to_double(std::uint64_t significand, int exponent);

}  // namespace plaxen
