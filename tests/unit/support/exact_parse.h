// A slow model of number entry's conversion, for checking parse_number: the same grammar
// read in another way, and the arithmetic done exactly with big integers and rationals
// (each scaling product rounded to 64 bits, then to a double, then to a Single).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plaxen::exact {

struct ExactResult {
  std::uint16_t error = 0;      // 0, 6 or 13
  std::uint32_t bits = 0;       // the Single's bit pattern when error is 0
  std::size_t rest_offset = 0;  // where the rest of the text begins
};

ExactResult exact_parse(std::string_view text);

}  // namespace plaxen::exact
