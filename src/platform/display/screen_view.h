// What a terminal smaller than the 80x25 screen shows of it: the rows and columns around
// the cursor that fit, so that what is typed is always in sight, and on the row below them
// a notice naming the size needed and the size the terminal has (the last row, or row 25
// of a narrow terminal with more rows: the renderer draws 25 rows at most). Pure: a
// screen in, the screen to draw out; the screen itself is never changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/terminal_size.h"
#include "screen/screen.h"

namespace plaxen {

class ScreenView {
 public:
  enum class Notice : std::uint8_t { shown, erased };

  // `screen` itself on a terminal of 80x25 or more. On a smaller one: a screen whose top
  // left holds the part that fits (the notice row aside), with the cursor where that part
  // shows it; on a terminal of one row, the cursor's row alone. The rows move only as far
  // as the cursor needs, and down to `written_row` (a row written since the last frame, 0
  // for none) when that row fits in sight with the cursor: the cursor may have gone back
  // up before the frame, as the farewell's march does above the result line. The columns
  // start as far left as the cursor allows, as every row's text (a prompt, a message)
  // starts at column 1. With `Notice::erased` the notice's row is blank. The result lives
  // until the next call.
  const TextScreen& of(const TextScreen& screen, TerminalSize size, Notice notice = Notice::shown,
                       int written_row = 0);

  // The notice on a terminal of `size`.
  static std::string notice(TerminalSize size);

 private:
  // The first of `shown` rows that keeps row `place` in sight, moved as little as
  // possible from `first`.
  static int follow(int first, int place, int shown);

  int top_ = 1;  // the screen row shown in the terminal's first row
  TextScreen view_;
};

}  // namespace plaxen
