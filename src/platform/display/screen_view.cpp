#include "platform/display/screen_view.h"

#include <algorithm>

namespace plaxen {
namespace {

// The notice in black on white, so that it is not taken for a row of the screen.
constexpr Attribute notice_attribute = 0x70;

std::string size_text(int columns, int rows) {
  return std::to_string(columns) + "x" + std::to_string(rows);
}

}  // namespace

std::string ScreenView::notice(TerminalSize size) {
  return "Needs " + size_text(screen_columns, screen_rows) + ", this terminal is " +
         size_text(size.columns, size.rows);
}

int ScreenView::follow(int first, int place, int shown) {
  if (place < first) first = place;
  if (place >= first + shown) first = place - shown + 1;
  return std::clamp(first, 1, screen_rows - shown + 1);
}

const TextScreen& ScreenView::of(const TextScreen& screen, TerminalSize size, Notice notice,
                                 int written_row) {
  if (size.rows >= screen_rows && size.columns >= screen_columns) return screen;
  // 1. The part shown: every row but the notice's, all columns, each at most the screen's.
  const bool with_notice = size.rows >= 2;
  const int rows = std::min(size.rows - (with_notice ? 1 : 0), screen_rows - 1);
  const int columns = std::min(size.columns, screen_columns);
  // 2. Moved so that it holds the cursor's cell: a part moved right by a long line goes
  // back left with the cursor, so that the prompt of the next line is in sight.
  const int cursor_column = screen.shown_cursor_column();
  top_ = follow(top_, screen.cursor_row, rows);
  const int top_for_written = written_row - rows + 1;
  if (top_for_written > top_ && top_for_written <= screen.cursor_row) top_ = top_for_written;
  const int left = std::max(1, cursor_column - columns + 1);
  // 3. That part at the top left, then the notice, the rest blank.
  view_ = screen;
  view_.cells.fill(Cell{32, 0});
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      view_.at(row, column) = screen.at(top_ + row - 1, left + column - 1);
    }
  }
  if (with_notice && notice == Notice::shown) {
    const std::string text = ScreenView::notice(size);
    for (int column = 1; column <= columns; ++column) {
      const auto index = static_cast<std::size_t>(column - 1);
      const char code = index < text.size() ? text[index] : ' ';
      view_.at(rows + 1, column) = {static_cast<std::uint8_t>(code), notice_attribute};
    }
  }
  view_.cursor_row = static_cast<std::uint8_t>(screen.cursor_row - top_ + 1);
  view_.cursor_column = static_cast<std::uint8_t>(cursor_column - left + 1);
  return view_;
}

}  // namespace plaxen
