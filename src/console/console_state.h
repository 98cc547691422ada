// The state of a console: included by the console's own sources and by the tests that set
// a console up or read it directly. The solver and `main` never include it; they hold a
// Console only by reference (console/console.h), so the compiler keeps them to the
// console's operations.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/input_policy.h"
#include "console/output.h"
#include "screen/platform.h"
#include "screen/screen.h"

namespace plaxen {

struct Console {
  explicit Console(Platform& p) : platform(p) {}
  Platform& platform;
  TextScreen screen;
  std::unique_ptr<Output> output;  // chosen by start_console
  InputPolicy policy;              // chosen by start_console with the output
  bool key_line_on = false;        // the function-key line on row 25 (Ctrl-T)
  // The last key was a CR with a further key already waiting (InputPolicy::lf_is_enter):
  // an LF that follows at once is the end of the CR's line, not a line of its own.
  bool lf_may_follow_cr = false;
};

// --- The screen's writers ----------------------------------------------------------------
// One character at the cursor, or one output control code (7, 9-13, 28-31).
void put_char(Console& console, std::uint8_t code);
// The codes one after another as put_char puts them; the cursor mark is hidden even when
// there are none.
void put_codes(Console& console, std::string_view codes);
// Cursor to column 1 of the next row; scrolls the print window from row 24.
void next_line(Console& console);
// Rows 2-24 move up one; row 24 becomes blank in the current attribute; row 25 stays.
void scroll_window(Console& console);
// Rows 2 to `bottom` (24 or 25) move up one; row `bottom` becomes blank in `attribute`.
// Counted in the screen's `window_scrolls` or `screen_scrolls`.
void scroll_rows_up(TextScreen& screen, int bottom, Attribute attribute);
// The cursor one cell back: column - 1 (column 81 stands right after column 80), and from
// column 1 to column 80 of the row above, except on row 1 and on the key line.
void step_back(TextScreen& screen);
// Starts a new line when an item of `length` codes does not fit on the current row.
void fit_item(Console& console, std::size_t length);

}  // namespace plaxen
