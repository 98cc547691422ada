// The 80-bit x87 hardware as a reference for the integer extended arithmetic. It exists on
// x86 only, where long double is that format; elsewhere PLAXEN_X87_ORACLE is 0 and nothing
// below is declared.
#pragma once

#include <cfloat>
#include <optional>

#include "number/extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define PLAXEN_X87_ORACLE 1
#else
#define PLAXEN_X87_ORACLE 0
#endif

#if PLAXEN_X87_ORACLE
namespace plaxen::testing::x87 {

// The control word asks for a 64-bit significand and round to nearest, so that every
// operation below rounds as the extended format does.
bool rounds_to_extended_precision();

// Each product of two Singles is exact in long double; the difference rounds once.
ExtendedBits product_difference(Single a, Single b, Single c, Single d);
ExtendedBits divide(Single a, Single b);
ExtendedBits multiply(ExtendedBits a, ExtendedBits b);
ExtendedBits subtract(ExtendedBits a, ExtendedBits b);

// The store of the register to memory, which rounds once to the format; no value when
// the hardware gives an infinity.
std::optional<Single> store_single(ExtendedBits value);
std::optional<double> store_double(ExtendedBits value);

}  // namespace plaxen::testing::x87
#endif
