// Printing: the screen model's writers. One character with its output control codes, the
// line advance, the scrolling of the print window, the fit rule and the printing operations.
#include <algorithm>

#include "console/console_state.h"
#include "console/output.h"
#include "console/places.h"

namespace plaxen {
namespace {

// Every screen operation hides the cursor mark: it is shown only while a line is typed.
void begin_screen_operation(Console& console) { console.screen.cursor_visible = false; }

void blank_row(TextScreen& screen, int row, Attribute attribute) {
  for (int column = 1; column <= screen_columns; ++column)
    screen.at(row, column) = Cell{32, attribute};
}

// The wrap is deferred: after a character in column 80 the cursor rests at 81, and only the next
// character moves it to a new line. So 80 characters followed by a line end advance one line, not
// two, and filling the last cell does not scroll by itself.
void write_cell(Console& console, std::uint8_t code) {
  TextScreen& screen = console.screen;
  if (screen.cursor_column > screen_columns) next_line(console);
  screen.at(screen.cursor_row, screen.cursor_column) = Cell{code, screen.attribute()};
  ++screen.cursor_column;
}

// Writes at least one space and stops at column 9, 17 and so on up to 81, the pending wrap. From
// column 9 it writes eight spaces to reach 17; from 81 the first space wraps and the rest run to
// column 9 of the new line.
void tab(Console& console) {
  do {
    write_cell(console, 32);
  } while ((console.screen.cursor_column - 1) % 8 != 0);
}

void cursor_right(TextScreen& screen) {
  if (screen.cursor_column < screen_columns) {
    ++screen.cursor_column;
  } else if (screen.cursor_row < window_bottom) {
    ++screen.cursor_row;
    screen.cursor_column = 1;
  } else {
    // With no window row left to enter, the cursor stays in column 80; a pending wrap at 81 is
    // dropped and nothing scrolls.
    screen.cursor_column = screen_columns;
  }
}

// Places one item (a text, or a number's characters) with the fit rule and the ending.
void print_item(Console& console, std::string_view codes, Ending ending) {
  fit_item(console, codes.size());
  console.output->write(codes);
  if (ending == Ending::line_end) console.output->line_end();
}

}  // namespace

void put_codes(Console& console, std::string_view codes) {
  begin_screen_operation(console);
  for (char code : codes) put_char(console, static_cast<std::uint8_t>(code));
}

void put_char(Console& console, std::uint8_t code) {
  TextScreen& screen = console.screen;
  begin_screen_operation(console);
  switch (code) {
    case 7: ring_bell(console); break;
    case 9: tab(console); break;
    // Each of the two codes advances a line, so the pair 13, 10 advances two.
    case 10:
    case 13: next_line(console); break;
    case 11:
      screen.cursor_row = 1;
      screen.cursor_column = 1;
      break;
    case 12:
      // Rows below window_bottom keep their contents here, while clear_screen blanks them too.
      for (int row = 1; row <= window_bottom; ++row) blank_row(screen, row, screen.attribute());
      screen.cursor_row = 1;
      screen.cursor_column = 1;
      break;
    case 28: cursor_right(screen); break;
    case 29: step_back(screen); break;
    case 30:
      if (screen.cursor_row > 1 && screen.cursor_row < screen_rows) --screen.cursor_row;
      break;
    case 31:
      if (screen.cursor_row < window_bottom) ++screen.cursor_row;
      break;
    default: write_cell(console, code);
  }
}

void next_line(Console& console) {
  TextScreen& screen = console.screen;
  screen.cursor_column = 1;
  // From the last screen row the cursor returns to window_bottom, so the test below fails and the
  // window scrolls under it.
  if (screen.cursor_row == screen_rows) screen.cursor_row = window_bottom;
  if (screen.cursor_row < window_bottom) {
    ++screen.cursor_row;
  } else {
    scroll_window(console);
  }
}

void scroll_window(Console& console) {
  scroll_rows_up(console.screen, window_bottom, console.screen.attribute());
}

void scroll_rows_up(TextScreen& screen, int bottom, Attribute attribute) {
  auto& cells = screen.cells;
  constexpr std::ptrdiff_t row_length = screen_columns;
  // Moves rows 2 to bottom up by one; the ranges overlap, which a forward copy allows because the
  // destination starts first. bottom must be at least 1, and rows beneath it stay put.
  std::copy(cells.begin() + row_length, cells.begin() + bottom * row_length, cells.begin());
  blank_row(screen, bottom, attribute);
  ++(bottom == screen_rows ? screen.screen_scrolls : screen.window_scrolls);
}

void step_back(TextScreen& screen) {
  if (screen.cursor_column > 1) {
    // A pending wrap at 81 steps back to 80, the cell just written. No cell is erased.
    screen.cursor_column = static_cast<std::uint8_t>(std::min<int>(screen.cursor_column, 81) - 1);
  } else if (screen.cursor_row > 1 && screen.cursor_row < screen_rows) {
    --screen.cursor_row;
    screen.cursor_column = screen_columns;
  }
}

void fit_item(Console& console, std::size_t length) {
  const unsigned column = console.output->column();
  if (column == 1) return;
  // Column 71 leaves 10 cells: an item of 10 stays, one of 11 starts a new line. Past column 80
  // the count is set to 0, as the unsigned subtraction could wrap round.
  const std::size_t cells_left = column > screen_columns ? 0 : screen_columns + 1 - column;
  if (length < 256 && length <= cells_left) return;
  console.output->line_end();
}

void clear_screen(Console& console) {
  TextScreen& screen = console.screen;
  begin_screen_operation(console);
  for (int row = 1; row <= screen_rows; ++row) blank_row(screen, row, screen.attribute());
  screen.cursor_row = 1;
  screen.cursor_column = 1;
}

void set_foreground(Console& console, int colour) {
  // The range is checked before the narrowing cast, which would turn 256 into 0. The raise ends by
  // throwing ProgramEnd, so the old colour stays.
  if (colour < 0 || colour > 31) {
    raise_run_time_error(console, RunTimeError{illegal_function_call}, places::set_foreground);
  }
  begin_screen_operation(console);
  console.screen.foreground = static_cast<std::uint8_t>(colour);
}

void locate(Console& console, int row, int column) {
  if (row < 1 || row > screen_rows || column < 1 || column > screen_columns) {
    raise_run_time_error(console, RunTimeError{illegal_function_call}, places::locate);
  }
  begin_screen_operation(console);
  console.screen.cursor_row = static_cast<std::uint8_t>(row);
  console.screen.cursor_column = static_cast<std::uint8_t>(column);
}

void print_text(Console& console, std::string_view text, Ending ending) {
  print_item(console, text, ending);
}

void print_number(Console& console, Single value, Ending ending) {
  // The trailing space belongs to the item, so the fit rule counts it: five characters at column
  // 76 need six cells and move to a new line.
  const std::string item = number_text(value) + ' ';
  print_item(console, item, ending);
}

Text char_string(Console& console, int code) {
  if (code < 0 || code > 255) {
    raise_run_time_error(console, RunTimeError{illegal_function_call}, places::char_string);
  }
  // Code 0 gives a text of length one, not an empty one. Codes above 127 may be negative as char;
  // put_codes casts them back.
  return Text(1, static_cast<char>(code));
}

}  // namespace plaxen
