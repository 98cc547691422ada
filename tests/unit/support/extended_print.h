// gtest shows Extended values as sign, power of two and hexadecimal significand.
#pragma once

#include <cstdio>
#include <ostream>

#include "number/extended.h"

namespace plaxen {

inline void PrintTo(const Extended& value, std::ostream* out) {
  char text[64];
  std::snprintf(text, sizeof text, "%s0x%016llX x 2^%d", value.negative ? "-" : "+",
                static_cast<unsigned long long>(value.significand),
                static_cast<int>(value.exponent));
  *out << text;
}

}  // namespace plaxen
