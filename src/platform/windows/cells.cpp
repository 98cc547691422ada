#include "platform/windows/cells.h"

#include <algorithm>

#include "platform/cp437.h"

namespace plaxen::windows {

ConsoleCell console_cell(const Cell& cell) {
  constexpr Attribute without_blink = 0x7F;
  // Every glyph of code page 437 lies in the Basic Multilingual Plane: one UTF-16 unit.
  return {static_cast<char16_t>(cp437::code_point(cell.code)),
          static_cast<std::uint16_t>(cell.attribute & without_blink)};
}

std::optional<CellFront::Rows> CellFront::changed_rows(const TextScreen& screen) {
  std::optional<Rows> rows;
  for (int row = 1; row <= screen_rows; ++row) {
    const auto begin = static_cast<std::ptrdiff_t>(row - 1) * screen_columns;
    const bool same = known_ && std::equal(screen.cells.begin() + begin,
                                           screen.cells.begin() + begin + screen_columns,
                                           shown_.begin() + begin);
    if (same) continue;
    if (!rows) rows = Rows{row, row};
    rows->last = row;
  }
  shown_ = screen.cells;
  known_ = true;
  return rows;
}

int shell_row(const TextScreen& screen, int window_rows) {
  const auto blank = [&screen](int row) {
    if (row > screen_rows) return true;
    for (int column = 1; column <= screen_columns; ++column) {
      if (!cp437::is_blank(screen.at(row, column).code)) return false;
    }
    return true;
  };
  int row = screen.cursor_column == 1 ? screen.cursor_row : screen.cursor_row + 1;
  while (row <= window_rows && !blank(row)) ++row;
  return std::min(row, window_rows + 1);
}

std::uint32_t cursor_size_percent(CursorShape shape, int cell_height) {
  if (shape == CursorShape::half_block) return 50;
  // ceil(100 / height): exactly one scan line, whether or not the console rounds up.
  const int height = std::clamp(cell_height, 1, 100);
  return static_cast<std::uint32_t>((100 + height - 1) / height);
}

}  // namespace plaxen::windows
