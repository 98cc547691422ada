/*
 * Turns each screen into a view that fits the display, has the backend draw it, and keeps the
 * screen so the next frame can be compared with it. A resize draws nothing: it marks the contents
 * lost, and the next frame, shown, repainted or last, writes everything again.
 */
#include "platform/display/display.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace plaxen {
namespace {

bool holds_something(const TextScreen& view, int row) {
  for (int column = 1; column <= screen_columns; ++column) {
    if (!cp437::is_blank(view.at(row, column).code)) return true;
  }
  return false;
}

// The last row whose cells differ between two screens; 0 when none does.
int last_changed_row(const TextScreen& before, const TextScreen& after) {
  // Searched from the bottom up, so the first difference found is in the last changed row.
  for (int row = screen_rows; row >= 1; --row) {
    for (int column = 1; column <= screen_columns; ++column) {
      if (before.at(row, column) != after.at(row, column)) return row;
    }
  }
  return 0;
}

}  // namespace

int shell_row(const TextScreen& view, TerminalSize size) {
  // The view has no rows past `screen_rows`. On 30 rows with row 25 filled the result is 26; a
  // blank view gives 1.
  int last = std::min(size.rows, screen_rows);
  while (last >= 1 && !holds_something(view, last)) --last;
  return last + 1;
}

void Display::show(const TextScreen& screen) {
  draw(view_.of(screen, size_, ScreenView::Notice::shown, written_row(screen)));
  // Replaced only after the draw, since `written_row` compares against the previous frame.
  shown_ = screen;
}

int Display::written_row(const TextScreen& screen) const {
  return shown_ ? last_changed_row(*shown_, screen) : 0;
}

void Display::resize(TerminalSize size) {
  size_ = at_least_one_cell(size);
  lose_contents();
}

void Display::repaint() {
  if (shown_) draw(view_.of(*shown_, size_));
}

void Display::finish(const TextScreen& screen) {
  const TextScreen& view = view_.of(screen, size_, ScreenView::Notice::erased, written_row(screen));
  draw_last(view, shell_row(view, size_));
  // From here `showing` is false and `repaint` does nothing.
  shown_.reset();
}

// The rows of the view the display has: a display shorter than the screen is never given
// the rows below its last.
void CellDisplay::write_changed_rows(const TextScreen& view) {
  if (std::exchange(clear_pending_, false)) {
    sink_.clear();
    // The sink is blank now, so the rows remembered as shown no longer hold.
    front_.invalidate();
  }
  const std::optional<CellFront::Rows> rows = front_.changed_rows(view);
  if (!rows) return;
  // After a clear on 10 rows, 1 to 25 becomes 1 to 10.
  const int last = std::min(rows->last, size().rows);
  if (rows->first <= last) sink_.write_rows(view, rows->first, last);
}

void CellDisplay::draw(const TextScreen& view) {
  write_changed_rows(view);
  sink_.place_cursor({std::min<int>(view.cursor_row, size().rows),
                      std::min(view.shown_cursor_column(), size().columns), view.cursor_shape,
                      view.cursor_visible});
}

void CellDisplay::draw_last(const TextScreen& view, int shell_row) {
  write_changed_rows(view);
  sink_.end(shell_row);
}

void CellDisplay::lose_contents() { clear_pending_ = true; }

}  // namespace plaxen
