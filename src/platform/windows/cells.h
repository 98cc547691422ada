// The pure pieces of the console's cell API: a screen cell as the console stores it and
// the cursor sizes of the two shapes. Free of the system's headers, so that they are
// tested on every system.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace plaxen::windows {

// A cell as the console stores it (CHAR_INFO): the code page 437 glyph in UTF-16 and the
// colour attribute, which is the PC attribute byte (blue 1, green 2, red 4, intensity 8,
// background above). The console has no blink: its bit 7 would brighten the background,
// so a blinking cell is shown steady.
struct ConsoleCell {
  char16_t glyph = u' ';
  std::uint16_t attribute = 7;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};
ConsoleCell console_cell(const Cell& cell);

// The cursor size (percent of the cell's height, as SetConsoleCursorInfo takes it) that
// gives the shape: the bottom scan line of a cell `cell_height` pixels high for the
// underline, the lower half for the half-height block. The console draws
// height * percent / 100 scan lines, the classic console at least one.
std::uint32_t cursor_size_percent(CursorShape shape, int cell_height);

}  // namespace plaxen::windows
