/*
 * Turns screens into text that a failing test can print, and draws expected screens.
 * screen_difference passes the rows one by one to describe_row, which writes to the shared stream
 * only when a row differs, and then compares the cursors; two matching screens therefore leave the
 * stream empty. Rows and columns count from 1.
 */
#include "screen_text.h"

#include <sstream>

namespace plaxen::testing {
namespace {

constexpr int columns = screen_columns;
constexpr int rows = screen_rows;

// The row's codes, with codes outside printable ASCII shown as '~' so that columns line up.
std::string printable_row(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    const std::uint8_t code = screen.at(row, column).code;
    text += (code >= 32 && code < 127) ? static_cast<char>(code) : '~';
  }
  return text;
}

void describe_row(std::ostringstream& out, const TextScreen& expected, const TextScreen& actual,
                  int row) {
  std::string marks(columns, ' ');
  std::ostringstream attributes;
  bool differs = false;
  for (int column = 1; column <= columns; ++column) {
    const Cell& want = expected.at(row, column);
    const Cell& got = actual.at(row, column);
    if (want == got) continue;
    differs = true;
    marks[static_cast<std::size_t>(column - 1)] = '^';
    // A cell that differs in both fields gets two entries: code 65 in attribute 7 against code 66
    // in 15 at column 3 gives " 3:code 65/66 3:attr 7/15".
    if (want.code != got.code) {
      attributes << " " << column << ":code " << int{want.code} << "/" << int{got.code};
    }
    if (want.attribute != got.attribute) {
      attributes << " " << column << ":attr " << int{want.attribute} << "/" << int{got.attribute};
    }
  }
  if (!differs) return;
  // The marks are indented by 12 spaces, the width of "  expected |", so that each caret stands
  // under its cell.
  out << "row " << row << "\n  expected |" << printable_row(expected, row) << "|\n  actual   |"
      << printable_row(actual, row) << "|\n            " << marks
      << "\n  column:field expected/actual:" << attributes.str() << "\n";
}

}  // namespace

std::string row_text(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    text += static_cast<char>(screen.at(row, column).code);
  }
  // In a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void draw_text(TextScreen& screen, int row, int column, std::string_view codes,
               Attribute attribute) {
  for (char code : codes) {
    // The wrap comes before the write: from column 79, "ABC" fills 79 and 80 and puts C in column
    // 1 of the next row. The row test must follow it, since the wrap may have just passed the last
    // row.
    if (column > columns) {
      column = 1;
      ++row;
    }
    if (row > rows) return;
    screen.at(row, column) = Cell{static_cast<std::uint8_t>(code), attribute};
    ++column;
  }
}

std::string screen_difference(const TextScreen& expected, const TextScreen& actual) {
  std::ostringstream out;
  for (int row = 1; row <= rows; ++row) describe_row(out, expected, actual, row);
  if (expected.cursor_row != actual.cursor_row || expected.cursor_column != actual.cursor_column) {
    out << "cursor expected at row " << int{expected.cursor_row} << ", column "
        << int{expected.cursor_column} << "; actual row " << int{actual.cursor_row} << ", column "
        << int{actual.cursor_column} << "\n";
  }
  if (expected.cursor_visible != actual.cursor_visible) {
    out << "cursor expected " << (expected.cursor_visible ? "shown" : "hidden") << "; actual "
        << (actual.cursor_visible ? "shown" : "hidden") << "\n";
  } else if (expected.cursor_visible && expected.cursor_shape != actual.cursor_shape) {
    out << "cursor shape expected "
        << (expected.cursor_shape == CursorShape::underline ? "underline" : "half block")
        << "; actual "
        << (actual.cursor_shape == CursorShape::underline ? "underline" : "half block") << "\n";
  }
  return out.str();
}

}  // namespace plaxen::testing
