/*
 * Turns the raw bytes of a console dump into a grid of cells, and the grid into text for
 * comparisons and failure messages. parse() fixes the size on which the other methods' indexing
 * relies.
 */
#include "console_screen.h"

#include <cstddef>

#include "platform/cp437.h"

namespace vm {

std::optional<ConsoleScreen> ConsoleScreen::parse(std::string_view vcsa) {
  if (vcsa.size() < 4) return std::nullopt;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(vcsa[at]); };
  ConsoleScreen screen;
  screen.rows_ = byte(0);
  screen.columns_ = byte(1);
  screen.cursor_column_ = byte(2) + 1;
  screen.cursor_row_ = byte(3) + 1;
  const auto cells = static_cast<std::size_t>(screen.rows_ * screen.columns_);
  // The size must match exactly, 4004 bytes for 25 rows of 80, so the loop below cannot read past
  // the end.
  if (vcsa.size() != 4 + 2 * cells) return std::nullopt;
  for (std::size_t i = 0; i < cells; ++i) {
    screen.cells_.push_back({byte(4 + 2 * i), byte(5 + 2 * i)});
  }
  return screen;
}

ConsoleCell ConsoleScreen::cell(int row, int column) const {
  // A position outside the screen reads as a light grey blank on black.
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return {' ', 0x07};
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
}

std::string ConsoleScreen::row_text(int row) const {
  std::string text;
  // Counted in bytes, not columns, since one glyph may take several bytes in UTF-8.
  std::size_t kept = 0;
  for (int column = 1; column <= columns_; ++column) {
    const std::uint8_t code = cell(row, column).code;
    text += code == ' ' ? std::string_view(" ") : plaxen::cp437::utf8(code);
    if (code != ' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::string ConsoleScreen::describe() const {
  std::string out = "cursor at row " + std::to_string(cursor_row_) + ", column " +
                    std::to_string(cursor_column_) + "\n";
  for (int row = 1; row <= rows_; ++row) {
    out += (row < 10 ? " " : "") + std::to_string(row) + " |" + row_text(row) + "\n";
  }
  return out;
}

}  // namespace vm
