// The display of a terminal, or of a console in its VT mode: each frame of the display
// pipeline as the renderer's bytes, handed to a sink.
#pragma once

#include <functional>
#include <string_view>

#include "platform/display/display.h"
#include "platform/vt/cursor_style.h"
#include "platform/vt/renderer.h"

namespace plaxen {

// Where a VT display's bytes go; a failed write is the sink's to ignore.
using ByteSink = std::function<void(std::string_view)>;

// A display that takes VT sequences: a terminal, a console in its VT mode.
class VtDisplay final : public Display {
 public:
  // See Renderer for `utf8` and `background_color_erase`.
  VtDisplay(ByteSink sink, bool utf8, TerminalSize size, bool background_color_erase = true);
  // How this display sets the cursor's shapes and gives its own style back.
  void set_cursor_sequences(CursorSequences sequences);

 private:
  void draw(const TextScreen& view) override;
  void draw_last(const TextScreen& view, int shell_row) override;
  void lose_contents() override;

  ByteSink sink_;
  Renderer renderer_;
};

}  // namespace plaxen
