// An independent judge of number texts: it reads a text back into its digits and decimal
// point, checks the layout against the rules of the fixed and exponent forms, and proves
// with exact big-integer arithmetic that the value rounds half up to those digits.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string_view>

namespace plaxen::testing {

class NumberOracle {
 public:
  // Empty when `text` is the number text of the finite Single with these bits; otherwise
  // what is wrong with it.
  std::string_view fault(std::uint32_t bits, std::string_view text);

 private:
  // Whether lower <= value x 2 x 10^(8 - point) < upper for the magnitude of `value`.
  bool scaled_value_within(float value, int point, unsigned long lower, unsigned long upper);

  mpz_class scaled_value_;  // kept between calls, so that their limbs are reused
  mpz_class scaled_bound_;
};

}  // namespace plaxen::testing
