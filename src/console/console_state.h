// The state of a console: included by the console's own sources and by the tests that set
// a console up or read it directly. The solver and `main` never include it; they hold a
// Console only by reference (console/console.h), so the compiler keeps them to the
// console's operations.
#pragma once

#include "console/console.h"
#include "console/platform.h"
#include "console/screen.h"

namespace plaxen {

struct Console {
  explicit Console(Platform& p) : platform(p) {}
  Platform& platform;
  TextScreen screen;
  bool input_redirected = false;  // standard input is not the keyboard
  // Standard output is not the display: printed items go there as bytes.
  bool output_redirected = false;
  unsigned output_column = 1;  // 1-based column of the redirected standard output
  bool key_line_on = false;    // the function-key line on row 25 (Ctrl-T)
};

}  // namespace plaxen
