// The pure pieces of the console's cell API: a screen cell as the console stores it, the
// rows a frame must write, and the cursor sizes of the two shapes. Free of the system's
// headers, so that they are tested on every system.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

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

// What the console shows of the screen, so that a frame writes only the rows that changed.
class CellFront {
 public:
  struct Rows {
    int first = 1;  // 1-based, inclusive
    int last = 0;
    friend bool operator==(const Rows&, const Rows&) = default;
  };
  // The rows from the first to the last one where `screen` differs from what is shown;
  // they count as shown from now on. Nothing when no cell differs. Everything after
  // `invalidate`.
  std::optional<Rows> changed_rows(const TextScreen& screen);
  void invalidate() { known_ = false; }

 private:
  std::array<Cell, std::size_t{screen_columns} * screen_rows> shown_{};
  bool known_ = false;
};

// Where the shell's next line starts after the last frame: column 1 of the first blank row
// at or below the cursor's row (its own row only when the cursor is at column 1), so that
// the line covers nothing the run wrote. Rows of the window below the screen are blank.
// `window_rows` + 1 when no such row is left: the window must scroll up one line for it.
int shell_row(const TextScreen& screen, int window_rows);

// The cursor size (percent of the cell's height, as SetConsoleCursorInfo takes it) that
// gives the shape: the bottom scan line of a cell `cell_height` pixels high for the
// underline, the lower half for the half-height block. The console draws
// height * percent / 100 scan lines, the classic console at least one.
std::uint32_t cursor_size_percent(CursorShape shape, int cell_height);

}  // namespace plaxen::windows
