// The conversion of extended values that only the tests need: back to the x87 memory
// layout.
#pragma once

#include "number/extended.h"

namespace plaxen::testing {

// The x87 layout of zero or of a value in the 80-bit normal range (std::out_of_range
// otherwise).
ExtendedBits to_bits(const Extended& value);

}  // namespace plaxen::testing
