// The screen model: what an 80x25 colour text display shows (cells of a character code
// and a colour byte), the cursor, and the keys a keyboard gives. It is all a platform
// needs to know of the console: a platform compiles against this header and
// screen/platform.h, never against the console's operations (console/console.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plaxen {

// The screen: 25 rows of 80 columns, both numbered from 1. Rows 1 to 24 are the print
// window, which scrolls; row 25 is the function-key line, which does not.
inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr int window_bottom = screen_rows - 1;
inline constexpr int key_line_row = screen_rows;

// One colour byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
using Attribute = std::uint8_t;

struct Cell {
  std::uint8_t code = 32;  // a code page 437 character code
  Attribute attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The shape of the cursor mark while the line editor waits for a key.
enum class CursorShape : std::uint8_t { underline, half_block };

// What the display shows, the cursor and the current colours.
struct TextScreen {
  std::array<Cell, std::size_t{screen_columns} * screen_rows> cells{};
  std::uint8_t cursor_row = 1;     // 1 to 25
  std::uint8_t cursor_column = 1;  // 1 to 81; 81: column 80 has just been written
  std::uint8_t foreground = 7;     // 0 to 31; 16 to 31 blink
  bool cursor_visible = true;
  CursorShape cursor_shape = CursorShape::underline;
  // How often rows have moved up one row since the start: the print window (rows 1 to 24)
  // and the whole screen (all 25 rows). From them a display tells a row that moved from a
  // row that was written anew.
  std::uint32_t window_scrolls = 0;
  std::uint32_t screen_scrolls = 0;

  // The background colour: black, which nothing changes.
  static constexpr std::uint8_t background = 0;

  // The colour byte every written character and every blanked cell gets: bits 0-3 the
  // foreground AND 15, bit 7 its bit 4 (16 to 31 blink), bits 4-6 the background.
  Attribute attribute() const {
    return static_cast<Attribute>((foreground & 15) | ((foreground & 16) << 3) | (background << 4));
  }

  Cell& at(int row, int column) { return cells[index(row, column)]; }
  // The column the cursor is shown in: column 81 (just after a write into column 80) is
  // shown in column 80.
  int shown_cursor_column() const {
    return cursor_column > screen_columns ? screen_columns : cursor_column;
  }
  const Cell& at(int row, int column) const { return cells[index(row, column)]; }

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>(row - 1) * screen_columns +
           static_cast<std::size_t>(column - 1);
  }
};

// One key press: a character code 0-255, or an extended key given by its PC scan code.
// A glyph is a character that arrived as text (a UTF-8 character typed or pasted), given
// by its code page 437 code: it enters the line as that character and never acts as the
// control key of the same code. With redirected standard input every byte is a character
// key, and the end of the input is a key of its own.
struct Key {
  enum class Kind : std::uint8_t { character, extended, end_of_input, glyph };
  Kind kind = Kind::character;
  std::uint8_t code = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace plaxen
