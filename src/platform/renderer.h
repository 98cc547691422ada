// The renderer: the bytes that bring a terminal from what it shows to what the screen
// model holds. It keeps a copy of the cells the terminal shows (the front buffer) and
// emits only what changed. Pure: it returns bytes and never writes them.
#pragma once

#include <string>

#include "console.h"

namespace plaxen {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

class Renderer {
 public:
  // `utf8`: the locale's character set is UTF-8 (else ASCII stand-ins for the glyphs).
  Renderer(bool utf8, TerminalSize size);

  // One frame: the bytes that make the terminal show `screen` at its top-left 80x25
  // cells, with the cursor at the screen cursor, visible and shaped as the screen says.
  std::string frame(const TextScreen& screen);
  // The terminal's size changed, or its contents were lost: the next frame repaints all.
  void resize(TerminalSize size);
  void invalidate();
  // The last frame of a run: the screen as it stands, then the cursor shown at the screen
  // cursor in the terminal's default shape, attributes reset, autowrap on, scroll region
  // reset. The terminal keeps the contents; nothing is cleared.
  std::string finish(const TextScreen& screen);
};

}  // namespace plaxen
