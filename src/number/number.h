// The numbers of the program: the Single every value is stored in, number entry's
// conversion of a typed text and the printed form. Pure functions that cannot fail
// otherwise than by the result they return; they know nothing of the console.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace plaxen {

// IEEE 754 binary32, the type of every number the program stores, prints or reads.
using Single = float;
static_assert(std::numeric_limits<Single>::is_iec559 && sizeof(Single) == 4);

// The printed form of a finite Single: a sign position, up to 7 significant digits in fixed
// or exponent form; 2 to 13 characters. The number item adds one trailing blank.
std::string number_text(Single value);

// Why a text is not a number: `overflow` for a value that has no Single, `suffix_mismatch`
// for a type suffix that the number does not fit.
enum class NumberError : std::uint8_t { none, overflow, suffix_mismatch };

struct ParsedNumber {
  NumberError error = NumberError::none;
  Single value = 0;       // valid when error is none
  std::string_view rest;  // the text after the number and its suffix, leading blanks removed
};
ParsedNumber parse_number(std::string_view text);

}  // namespace plaxen
