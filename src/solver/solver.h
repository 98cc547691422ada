// The program itself: the equation dialogue, then the farewell and the heart march.
#pragma once

#include "console/console.h"

namespace plaxen {

// Clears the screen, reads the six coefficients, solves by determinants and prints the
// solution or the no-solution text.
void run_equation_dialogue(Console& console);
// The blinking farewell on row 15, the heart marching over columns 1 to 29, then the end.
[[noreturn]] void run_farewell_march(Console& console);

}  // namespace plaxen
