#include <cfenv>

#include "console/console.h"

namespace plaxen {

// The extended arithmetic is integer code (extended.h) and rounds by itself; the hardware
// settings matter for the Single and double operations done directly.
void set_arithmetic_settings() {
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace plaxen
