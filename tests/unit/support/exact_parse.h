// A slow model of number entry's conversion, for checking parse_number: the same grammar
// read in another way, and the arithmetic done exactly with big integers and rationals
// (each scaling product rounded to 64 bits, then to a double, then to a Single).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number/number.h"

namespace plaxen::exact {

struct ExactResult {
  NumberError error = NumberError::none;
  std::uint32_t bits = 0;       // the Single's bit pattern when error is none
  std::size_t rest_offset = 0;  // where the rest of the text begins
};

ExactResult exact_parse(std::string_view text);

}  // namespace plaxen::exact
