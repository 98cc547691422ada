/*
 * Each draw becomes one renderer call whose returned bytes go to the sink in a single write.
 */
#include "platform/vt/vt_display.h"

#include <utility>

namespace plaxen {

VtDisplay::VtDisplay(ByteSink sink, bool utf8, TerminalSize size, bool background_color_erase)
    : Display(at_least_one_cell(size)),
      sink_(std::move(sink)),
      renderer_(utf8, size, background_color_erase) {}

void VtDisplay::set_cursor_sequences(CursorSequences sequences) {
  renderer_.set_cursor_sequences(std::move(sequences));
}

void VtDisplay::draw(const TextScreen& view) { sink_(renderer_.frame(view)); }

void VtDisplay::draw_last(const TextScreen& view, int shell_row) {
  sink_(renderer_.finish(view, shell_row));
}

// Goes through resize, not invalidate, so the renderer also takes on the size the display now
// reports.
void VtDisplay::lose_contents() { renderer_.resize(size()); }

}  // namespace plaxen
