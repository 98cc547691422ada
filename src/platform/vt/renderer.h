// The renderer: the bytes that bring a terminal from what it shows to what the screen
// model holds. It keeps a copy of the cells the terminal shows (the front buffer) and
// emits only what changed. Pure: it returns bytes and never writes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/display/terminal_size.h"
#include "platform/vt/cursor_style.h"
#include "screen/screen.h"

namespace plaxen {

// The bytes that put a terminal back into its everyday state from whatever a frame left
// it in, keeping what it shows: scroll region, attributes, autowrap, then `cursor_style`
// (the sequence that gives the user's cursor style back) and the cursor shown. Every
// backend whose display takes VT sequences gives it back with these on a way out where no
// renderer can be asked.
std::string state_reset(std::string_view cursor_style);

class Renderer {
 public:
  // `utf8`: the locale's character set is UTF-8 (else ASCII stand-ins for the glyphs).
  // `background_color_erase`: cells the terminal blanks itself (an erase, a scroll) take
  // the current background colour, as in xterm, tmux and the Linux console; GNU screen
  // without "defbce on" gives them the default background instead. With it a repaint
  // erases in the screen's background and writes only the characters; without it every
  // cell is written with its colours.
  Renderer(bool utf8, TerminalSize size, bool background_color_erase = true);

  // One frame: the bytes that make the terminal show `screen` at its top-left 80x25
  // cells, with the cursor at the screen cursor, visible and shaped as the screen says.
  std::string frame(const TextScreen& screen);
  // How this terminal sets the cursor's shapes and gives its own style back; DECSCUSR
  // with the terminal's default at the end unless set.
  void set_cursor_sequences(CursorSequences sequences) { cursors_ = std::move(sequences); }
  // The terminal's size changed, or its contents were lost: the next frame repaints all.
  void resize(TerminalSize size);
  void invalidate();
  // The last frame of a run: the screen as it stands, then the cursor shown in the
  // terminal's own style at column 1 of `shell_row` (see shell_row in display.h; one past
  // the terminal's last row: the whole terminal scrolls up a line for it), attributes
  // reset, autowrap on, scroll region reset. The terminal keeps the contents: only the
  // shell's blank rows are erased again, in grey on black (see erase_for_shell).
  std::string finish(const TextScreen& screen, int shell_row);

 private:
  // How a cell looks: its code and attribute, with every blank cell (codes 0, 32, 255)
  // as a space whose foreground and blink do not show. `unknown_look`: not known.
  using Look = std::uint16_t;
  static constexpr Look unknown_look = 0xFFFF;
  struct Position {
    int row = 0;  // 0: not known
    int column = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };
  enum class Shape : std::uint8_t { terminal_default, underline, block, unknown };
  enum class Region : std::uint8_t { full, print_window, unknown };

  int visible_rows() const;
  int visible_columns() const;
  int window_bottom() const;  // the last terminal row of the print window
  Look& front(int row, int column);
  Look front(int row, int column) const;
  Position cursor_target(const TextScreen& screen) const;
  void leave_for_shell(int row);
  void erase_for_shell(int row);

  void prepare(const TextScreen& screen);
  void clear(const TextScreen& screen);
  Attribute erase_attribute(const TextScreen& screen) const;
  void erase_screen_area();
  void set_region(Region region);
  void show_cursor(bool shown);
  void set_shape(Shape shape);
  void draw_cells(const TextScreen& screen);
  bool erase_run(const TextScreen& screen, int row, int& column);
  std::string_view glyph(std::uint8_t code) const;
  void set_pen(Attribute attribute, bool blank);

  void move_to(Position target);
  std::string horizontal_move(int row, int from, int to) const;
  std::string forward_move(int row, int from, int to) const;

  void update(const TextScreen& screen, int lines, bool to_cursor);
  void update_cheapest(const TextScreen& screen, bool to_cursor);
  int rows_to_write(const TextScreen& screen, int lines) const;
  Look scrolled_in_look(const TextScreen& screen) const;
  void scroll(const TextScreen& screen, int lines);

  bool utf8_;
  bool background_color_erase_;
  TerminalSize size_;
  std::array<Look, std::size_t{screen_rows} * screen_columns> front_{};
  Position cursor_;               // where the terminal's cursor stands
  std::optional<Attribute> pen_;  // the terminal's colours and blink, when known
  std::optional<bool> cursor_shown_;
  Shape shape_ = Shape::terminal_default;
  CursorSequences cursors_ = cursor_sequences(false, std::nullopt);
  Region region_ = Region::unknown;
  bool autowrap_off_ = false;
  // The terminal's contents are unknown: the next frame clears it before it repaints.
  bool clear_pending_ = true;
  std::string out_;  // the frame being built
};

}  // namespace plaxen
