// The console's screen buffer as a cell display: the screen's rows written through the
// cell API at the top left of the console's visible window, the cursor placed and sized
// there. For consoles that do not carry out VT sequences.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/display/display.h"

namespace plaxen::windows {

// The size of the console's visible window, which a frame fills; 80x25 when unknown.
TerminalSize window_size(HANDLE display);

// The console's own cursor: the size that gives a shape (see cursor_size_percent), and
// whether it shows; set only when it changes, a hidden cursor keeping its size.
class ConsoleCursor {
 public:
  explicit ConsoleCursor(HANDLE display);
  void show(CursorShape shape, bool visible);

 private:
  HANDLE display_;
  int cell_height_;
  std::optional<CONSOLE_CURSOR_INFO> shown_;
};

class ScreenBuffer final : public CellSink {
 public:
  // `display`: the console screen buffer; `attributes`: the colours it had at start, which
  // a clear blanks it in.
  ScreenBuffer(HANDLE display, WORD attributes);

  void clear() override;
  void write_rows(const TextScreen& view, int first, int last) override;
  void place_cursor(const DisplayCursor& cursor) override;
  void end(int row) override;

 private:
  void set_cursor(int row, int column);  // 1-based, in the window

  HANDLE display_;
  WORD attributes_;
  ConsoleCursor cursor_;
  COORD origin_{};  // the window's top-left cell in the buffer
  TerminalSize window_{};
};

}  // namespace plaxen::windows
