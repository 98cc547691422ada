/*
 * Draws screen cells straight into the console's buffer, translating the screen's 1-based rows and
 * columns by the window's top-left cell. `clear` measures that origin and the window's size, and
 * the writing, cursor and ending steps rely on what it stored, so it has to come first and again
 * after a resize.
 */
#include "platform/windows/screen_buffer.h"

#include <vector>

#include "platform/windows/cells.h"

namespace plaxen::windows {
namespace {

// The fallback of 16 keeps the height positive; the underline is then 7 percent, and 16 * 7 / 100
// still gives one scan line.
int font_height(HANDLE display) {
  CONSOLE_FONT_INFO font{};
  if (!::GetCurrentConsoleFont(display, FALSE, &font) || font.dwFontSize.Y <= 0) return 16;
  return font.dwFontSize.Y;
}

std::optional<SMALL_RECT> window_of(HANDLE display) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(display, &info)) return std::nullopt;
  return info.srWindow;
}

}  // namespace

// The window's edges are inclusive, hence the + 1: Top 100 and Bottom 124 make 25 rows.
TerminalSize window_size(HANDLE display) {
  const std::optional<SMALL_RECT> window = window_of(display);
  if (!window) return {};
  return {window->Bottom - window->Top + 1, window->Right - window->Left + 1};
}

ConsoleCursor::ConsoleCursor(HANDLE display)
    : display_(display), cell_height_(font_height(display)) {}

void ConsoleCursor::show(CursorShape shape, bool visible) {
  CONSOLE_CURSOR_INFO wanted{cursor_size_percent(shape, cell_height_), visible ? TRUE : FALSE};
  // Hiding keeps the last size, so only visibility changes. Before the first call there is none to
  // keep, and the shape's size is used.
  if (!visible && shown_) wanted.dwSize = shown_->dwSize;
  if (shown_ && shown_->dwSize == wanted.dwSize && shown_->bVisible == wanted.bVisible) return;
  ::SetConsoleCursorInfo(display_, &wanted);
  shown_ = wanted;
}

ScreenBuffer::ScreenBuffer(HANDLE display, WORD attributes)
    : display_(display), attributes_(attributes), cursor_(display) {}

// The whole window blank in the console's own colours, so that nothing of the earlier
// contents stays beside or below the 80x25 screen. The window is measured again first:
// a clear comes at the start and after every new size.
void ScreenBuffer::clear() {
  if (const std::optional<SMALL_RECT> window = window_of(display_)) {
    origin_ = {window->Left, window->Top};
  }
  window_ = window_size(display_);
  // Filled row by row because a fill runs on into the buffer's next row, and the buffer may be
  // wider than the window.
  for (int row = 0; row < window_.rows; ++row) {
    const COORD start{origin_.X, static_cast<SHORT>(origin_.Y + row)};
    const auto width = static_cast<DWORD>(window_.columns);
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(display_, L' ', width, start, &done);
    ::FillConsoleOutputAttribute(display_, attributes_, width, start, &done);
  }
}

// Writes rows `first` to `last`, both included, in one call. The cells lie row after row, as the
// console expects for a block of that width and height.
void ScreenBuffer::write_rows(const TextScreen& view, int first, int last) {
  std::vector<CHAR_INFO> buffer;
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const ConsoleCell cell = console_cell(view.at(row, column));
      CHAR_INFO info{};
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): the system's cell type
      info.Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
      info.Attributes = cell.attribute;
      buffer.push_back(info);
    }
  }
  // Inclusive edges again: with the origin at row 100, rows 3 to 5 go to buffer rows 102 to 104.
  SMALL_RECT region{origin_.X, static_cast<SHORT>(origin_.Y + first - 1),
                    static_cast<SHORT>(origin_.X + screen_columns - 1),
                    static_cast<SHORT>(origin_.Y + last - 1)};
  ::WriteConsoleOutputW(display_, buffer.data(),
                        COORD{screen_columns, static_cast<SHORT>(last - first + 1)}, COORD{0, 0},
                        &region);
}

void ScreenBuffer::set_cursor(int row, int column) {
  ::SetConsoleCursorPosition(display_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                             static_cast<SHORT>(origin_.Y + row - 1)});
}

void ScreenBuffer::place_cursor(const DisplayCursor& cursor) {
  set_cursor(cursor.row, cursor.column);
  cursor_.show(cursor.shape, cursor.visible);
}

// Leaves the cursor at the start of `row`. A row below the window, such as 26 of 25, is reached by
// scrolling from the last one.
void ScreenBuffer::end(int row) {
  if (row <= window_.rows) {
    set_cursor(row, 1);
    return;
  }
  set_cursor(window_.rows, 1);
  // A line feed on the last row scrolls the window up one line.
  DWORD written = 0;
  ::WriteConsoleW(display_, L"\n", 1, &written, nullptr);
}

}  // namespace plaxen::windows
