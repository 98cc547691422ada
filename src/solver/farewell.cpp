// The farewell: a blinking red line on row 15, and a heart marching along row 15 over
// columns 1 to 29, each heart hidden again behind itself.
#include <cmath>

#include "solver/solver.h"

namespace plaxen {
namespace {

constexpr int march_row = 15;
constexpr Single last_column = 29.0f;
constexpr Single pause_steps = 50000.0f;
// On a terminal the bare count is over at once; this delay lets each heart be seen.
constexpr int heart_delay_ms = 50;
constexpr int heart_code = 3;

void draw_heart(Console& console, int column, int colour) {
  locate(console, march_row, column);
  set_foreground(console, colour);
  print_text(console, char_string(console, heart_code), Ending::line_end);
}

}  // namespace

void run_farewell_march(Console& console) {
  locate(console, march_row, 24);
  set_foreground(console, 20);
  print_text(console, " -----THANK U FOR USING ORPIX'S PRODUCTS", Ending::line_end);
  set_foreground(console, 3);
  // The counter takes whole values below 2^24: every sum and comparison is exact in Single
  // and in any wider evaluation precision (the x87's), so it counts alike everywhere.
  for (Single column = 1.0f; !(column > last_column); column = column + 1.0f) {
    const int place = static_cast<int>(std::nearbyint(column));
    draw_heart(console, place, 3);
    screen_pause(console, pause_steps, heart_delay_ms);
    draw_heart(console, place, 0);
  }
  end_program(console);
}

}  // namespace plaxen
