// Shared by the renderer's tests: screens as the program has them while printing, and a
// renderer replayed into the end-to-end tests' terminal emulator, judged by what it shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "console/console_state.h"
#include "platform/cp437.h"
#include "platform/vt/renderer.h"
#if PLAXEN_HAVE_VTERM
#include "emulator.h"
#endif

namespace plaxen::renderer_test {

// --- The screen model side -------------------------------------------------------------

// A screen as the program has it while printing: all blank, the cursor hidden.
inline TextScreen printing_screen() {
  TextScreen screen;
  screen.cursor_visible = false;
  return screen;
}

inline void put(TextScreen& screen, int row, int column, std::string_view codes,
                Attribute attribute = 7) {
  for (const char code : codes) {
    screen.at(row, column++) = {static_cast<std::uint8_t>(code), attribute};
  }
}

// The console's scroll of the print window, `lines` times.
inline void scroll_window(TextScreen& screen, int lines, Attribute attribute = 7) {
  for (int i = 0; i < lines; ++i) scroll_rows_up(screen, window_bottom, attribute);
}

// Rows of distinct text, so that a scroll is recognisable.
inline TextScreen numbered_rows() {
  TextScreen screen = printing_screen();
  for (int row = 1; row <= screen_rows; ++row) {
    put(screen, row, 1, "row " + std::to_string(row) + " of the screen, some text to fill it");
  }
  return screen;
}

// A renderer that has shown `screen` once, on an 80x25 terminal unless said otherwise.
inline Renderer shown(const TextScreen& screen, TerminalSize size = {}) {
  Renderer renderer(true, size);
  renderer.frame(screen);
  return renderer;
}

#if PLAXEN_HAVE_VTERM

// --- The terminal side: libvterm as an xterm-like terminal -------------------------------

// A renderer and the terminal its frames go to, of the same size.
struct Replay {
  explicit Replay(TerminalSize terminal_size = {}, bool utf8 = true)
      : size(terminal_size), renderer(utf8, size), terminal(size.rows, size.columns) {}

  // One frame, fed to the terminal; its bytes.
  std::string frame(const TextScreen& screen) {
    std::string bytes = renderer.frame(screen);
    terminal.feed(bytes);
    return bytes;
  }
  void resize(TerminalSize new_size) {
    size = new_size;
    terminal.resize(size.rows, size.columns);
    renderer.resize(size);
  }

  TerminalSize size;
  Renderer renderer;
  e2e::Emulator terminal;
};

// Every visible cell shows the screen's glyph and colours (a blank only its background);
// the cursor is shown, placed and shaped as the screen says.
inline void expect_shows(const Replay& replay, const TextScreen& screen,
                         const std::string& context = "") {
  const e2e::Emulator& terminal = replay.terminal;
  int mismatches = 0;
  for (int row = 1; row <= std::min(replay.size.rows, screen_rows); ++row) {
    for (int column = 1; column <= std::min(replay.size.columns, screen_columns); ++column) {
      const Cell& cell = screen.at(row, column);
      const e2e::CellView shown = terminal.cell(row, column);
      bool same = shown.background == ((cell.attribute >> 4) & 7);
      if (cp437::is_blank(cell.code)) {
        same = same && shown.text == " ";
      } else {
        same = same && shown.text == cp437::utf8(cell.code) &&
               shown.foreground == (cell.attribute & 15) &&
               shown.blink == ((cell.attribute & 0x80) != 0);
      }
      if (!same && ++mismatches <= 5) {
        ADD_FAILURE() << context << " cell " << row << "," << column << ": code " << int{cell.code}
                      << " attribute " << int{cell.attribute} << " shown as \"" << shown.text
                      << "\" fg " << shown.foreground << " bg " << shown.background << " blink "
                      << shown.blink;
      }
    }
  }
  EXPECT_EQ(terminal.cursor_visible(), screen.cursor_visible) << context;
  if (screen.cursor_visible) {
    const int column = std::min(screen.shown_cursor_column(), replay.size.columns);
    const int row = std::min<int>(screen.cursor_row, replay.size.rows);
    EXPECT_EQ(terminal.cursor_row(), row) << context;
    EXPECT_EQ(terminal.cursor_column(), column) << context;
    const e2e::CursorShape shape = screen.cursor_shape == CursorShape::underline
                                       ? e2e::CursorShape::underline
                                       : e2e::CursorShape::block;
    EXPECT_EQ(terminal.cursor_shape(), shape) << context;
  }
}

#endif  // PLAXEN_HAVE_VTERM

}  // namespace plaxen::renderer_test
