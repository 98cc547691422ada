#include "platform/vt/renderer.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace plaxen {
namespace {

constexpr Attribute foreground_bits = 0x0F;
constexpr Attribute bright_bit = 0x08;
constexpr Attribute background_bits = 0x70;
constexpr Attribute blink_bit = 0x80;

std::uint16_t look_of(std::uint8_t code, Attribute attribute) {
  if (cp437::is_blank(code)) {
    return static_cast<std::uint16_t>((32 << 8) | (attribute & background_bits));
  }
  return static_cast<std::uint16_t>((code << 8) | attribute);
}
std::uint8_t code_of(std::uint16_t look) { return static_cast<std::uint8_t>(look >> 8); }
bool is_blank(std::uint16_t look) { return code_of(look) == 32; }

// The terminal numbers its colours red 1, green 2, blue 4; the PC blue 1, green 2, red 4.
int terminal_colour(int pc_colour) {
  return (pc_colour & 2) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2);
}
// SGR 30-37 and 90-97 for the 16 foreground colours, SGR 40-47 for the backgrounds.
int foreground_parameter(Attribute attribute) {
  const int colour = attribute & foreground_bits;
  return (colour & 8 ? 90 : 30) + terminal_colour(colour & 7);
}
int background_parameter(Attribute attribute) {
  return 40 + terminal_colour((attribute & background_bits) >> 4);
}

// CSI with one count parameter, left out when it is 1 (the default).
std::string csi(int count, char final_byte) {
  std::string sequence = "\033[";
  if (count != 1) sequence += std::to_string(count);
  sequence += final_byte;
  return sequence;
}

// CUP: the cursor to a row and column, with the defaults (1) left out.
std::string cursor_position(int row, int column) {
  if (column == 1) return row == 1 ? "\033[H" : csi(row, 'H');
  return "\033[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

const std::string& shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

const std::array<char, 256> ascii_glyphs = [] {
  std::array<char, 256> glyphs{};
  for (int code = 0; code < 256; ++code) {
    glyphs[static_cast<std::size_t>(code)] = cp437::ascii(static_cast<std::uint8_t>(code));
  }
  return glyphs;
}();

}  // namespace

std::string state_reset(std::string_view cursor_style) {
  // clang-format off
  std::string bytes =
      "\033" "7"      // DECSC: saves the cursor position, which the next step loses
      "\033[r"        // DECSTBM: the scroll region is the whole screen again
      "\033" "8"      // DECRC: the cursor back where it was
      "\033[0m"       // SGR 0: attributes reset
      "\033[?7h";     // DECAWM: autowrap on
  // clang-format on
  bytes += cursor_style;
  bytes += "\033[?25h";  // DECTCEM: cursor visible
  return bytes;
}

Renderer::Renderer(bool utf8, TerminalSize size, bool background_color_erase)
    : utf8_(utf8), background_color_erase_(background_color_erase) {
  resize(size);
  // resize leaves the cursor shape unknown; a terminal just taken over shows its own.
  shape_ = Shape::terminal_default;  // NOLINT(cppcoreguidelines-prefer-member-initializer)
}

void Renderer::resize(TerminalSize size) {
  size_ = at_least_one_cell(size);
  invalidate();
}

void Renderer::invalidate() {
  front_.fill(unknown_look);
  cursor_ = {};
  pen_.reset();
  cursor_shown_.reset();
  shape_ = Shape::unknown;
  region_ = Region::unknown;
  autowrap_off_ = false;
  clear_pending_ = true;
}

std::string Renderer::frame(const TextScreen& screen) {
  out_.clear();
  prepare(screen);
  // Hidden before drawing, so that it does not run along the cells being written.
  if (!screen.cursor_visible) show_cursor(false);
  update_cheapest(screen, screen.cursor_visible);
  if (screen.cursor_visible) {
    set_shape(screen.cursor_shape == CursorShape::underline ? Shape::underline : Shape::block);
    show_cursor(true);
  }
  return std::exchange(out_, {});
}

std::string Renderer::finish(const TextScreen& screen, int shell_row) {
  out_.clear();
  prepare(screen);
  update_cheapest(screen, false);
  set_region(Region::full);
  out_ += "\033[0m";  // SGR 0: the terminal's own colours and attributes
  pen_.reset();
  out_ += "\033[?7h";  // DECAWM set: autowrap on again
  autowrap_off_ = false;
  leave_for_shell(shell_row);
  set_shape(Shape::terminal_default);
  show_cursor(true);
  return std::exchange(out_, {});
}

// The shell writes its next line where the cursor is left. With no row left for it, a
// line feed at the bottom scrolls the whole terminal up for one.
void Renderer::leave_for_shell(int row) {
  if (row <= size_.rows) {
    move_to({row, 1});
    erase_for_shell(row);
    return;
  }
  move_to({size_.rows, 1});
  out_ += '\n';  // LF at the bottom margin of the full scroll region
  for (row = 1; row <= visible_rows(); ++row) {
    for (int column = 1; column <= visible_columns(); ++column) {
      front(row, column) = row < visible_rows() ? front(row + 1, column) : unknown_look;
    }
  }
}

// The shell's rows, blank on the screen, erased again in grey on black: a terminal shows
// its cursor in the foreground of the cell under it, and these cells still have that of
// whatever pen last blanked them (a scroll, an erased line, a blank rewritten), which the
// shell's cursor would take.
// Their background stays the screen's. Everything below the shell's row is blank: from
// `row` to the bottom, but on a terminal larger than the screen only the screen's cells
// of `row`, so that the rest keeps the terminal's own colours (below the screen it has
// them already).
void Renderer::erase_for_shell(int row) {
  if (row > visible_rows()) return;
  out_ += "\033[37;40m";  // SGR: grey on black
  if (size_.columns > screen_columns) {
    out_ += csi(screen_columns, 'X');  // ECH: the row's cells from the cursor on
  } else {
    out_ += size_.rows <= screen_rows ? "\033[J" : "\033[K";  // ED, EL: from the cursor on
  }
  out_ += "\033[0m";  // SGR 0 again, for the shell
}

int Renderer::visible_rows() const { return std::min(size_.rows, screen_rows); }
int Renderer::visible_columns() const { return std::min(size_.columns, screen_columns); }
int Renderer::window_bottom() const { return std::min(size_.rows, screen_rows - 1); }

Renderer::Look& Renderer::front(int row, int column) {
  return front_[static_cast<std::size_t>(row - 1) * screen_columns +
                static_cast<std::size_t>(column - 1)];
}
Renderer::Look Renderer::front(int row, int column) const {
  return front_[static_cast<std::size_t>(row - 1) * screen_columns +
                static_cast<std::size_t>(column - 1)];
}

Renderer::Position Renderer::cursor_target(const TextScreen& screen) const {
  return {std::clamp<int>(screen.cursor_row, 1, size_.rows),
          std::clamp(screen.shown_cursor_column(), 1, size_.columns)};
}

void Renderer::prepare(const TextScreen& screen) {
  const bool cleared = std::exchange(clear_pending_, false);
  if (cleared) clear(screen);
  if (!autowrap_off_) {
    out_ += "\033[?7l";  // DECAWM reset: a character in the last column does not wrap
    autowrap_off_ = true;
  }
  if (region_ == Region::unknown || cleared) {
    set_region(window_bottom() >= 2 ? Region::print_window : Region::full);
  }
}

// The whole terminal blank, so that nothing of its earlier contents stays on or beside
// the screen. With back colour erase the screen's cells are blanked in the colours most
// of them have and the front buffer knows them; without it they stay unknown and the
// frame writes each one with its colours.
void Renderer::clear(const TextScreen& screen) {
  const bool larger = size_.rows > screen_rows || size_.columns > screen_columns;
  if (!background_color_erase_ || larger) {
    out_ += "\033[0m\033[2J";  // SGR 0 and ED 2: blank in the terminal's own colours
    pen_.reset();
    if (!background_color_erase_) return;
  }
  const Attribute attribute = erase_attribute(screen);
  set_pen(attribute, false);
  if (larger) {
    erase_screen_area();
  } else {
    out_ += "\033[2J";  // ED 2, in the pen's background
  }
  const Look blank = look_of(32, attribute);
  for (int row = 1; row <= visible_rows(); ++row) {
    for (int column = 1; column <= visible_columns(); ++column) front(row, column) = blank;
  }
}

// The colours most of the screen's blank cells have (the lowest attribute ahead of a tie):
// the erased cells take its foreground too, which a terminal gives the cursor standing on
// one of them.
Attribute Renderer::erase_attribute(const TextScreen& screen) const {
  std::array<int, 256> blanks{};
  for (int row = 1; row <= visible_rows(); ++row) {
    for (int column = 1; column <= visible_columns(); ++column) {
      const Cell& cell = screen.at(row, column);
      if (cp437::is_blank(cell.code)) ++blanks[cell.attribute];
    }
  }
  return static_cast<Attribute>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
}

// On a terminal larger than the screen, only the screen's cells are erased in the pen's
// background; the rest keeps the terminal's own colours.
void Renderer::erase_screen_area() {
  if (size_.columns <= screen_columns) {
    move_to({visible_rows(), visible_columns()});
    out_ += "\033[1J";  // ED 1: from the top left to the cursor, the whole rows above
    return;
  }
  // DECSTBM homes the cursor; with the whole terminal as the region a line feed above
  // the last row never scrolls.
  set_region(Region::full);
  for (int row = 1; row <= visible_rows(); ++row) {
    out_ += csi(visible_columns(), 'X');  // ECH: cells from the cursor on; it does not move
    if (row < visible_rows()) out_ += '\n';
  }
  cursor_ = {visible_rows(), 1};
}

void Renderer::set_region(Region region) {
  if (region_ == region) return;
  // DECSTBM: the rows that line feeds scroll; it puts the cursor at the top left.
  out_ += region == Region::full ? "\033[r" : "\033[1;" + std::to_string(window_bottom()) + 'r';
  region_ = region;
  cursor_ = {1, 1};
}

void Renderer::show_cursor(bool shown) {
  if (cursor_shown_ == shown) return;
  out_ += shown ? "\033[?25h" : "\033[?25l";  // DECTCEM: cursor shown or hidden
  cursor_shown_ = shown;
}

void Renderer::set_shape(Shape shape) {
  if (shape_ == shape) return;
  out_ += shape == Shape::terminal_default ? cursors_.given_back
          : shape == Shape::underline      ? cursors_.underline
                                           : cursors_.half_block;
  shape_ = shape;
}

void Renderer::draw_cells(const TextScreen& screen) {
  for (int row = 1; row <= visible_rows(); ++row) {
    for (int column = 1; column <= visible_columns(); ++column) {
      const Cell& cell = screen.at(row, column);
      const Look look = look_of(cell.code, cell.attribute);
      Look& shown = front(row, column);
      if (shown == look) continue;
      if (is_blank(look) && erase_run(screen, row, column)) continue;
      move_to({row, column});
      set_pen(cell.attribute, is_blank(look));
      out_ += glyph(code_of(look));
      shown = look;
      // With autowrap off the cursor stays in the terminal's last column.
      cursor_.column = std::min(column + 1, size_.columns);
    }
  }
}

// Cells from `column` on that are to become blank in one background, up to the last of
// them that changes, erased at once where the terminal erases in the background colour
// and that takes fewer bytes than writing the changed ones: EL when the blanks reach the
// terminal's last column, else ECH. Returns whether they were.
bool Renderer::erase_run(const TextScreen& screen, int row, int& column) {
  if (!background_color_erase_) return false;
  const Cell& first = screen.at(row, column);
  const Look blank = look_of(first.code, first.attribute);
  int last_changed = column;
  int changed = 0;
  int end = column;
  for (; end <= visible_columns(); ++end) {
    const Cell& cell = screen.at(row, end);
    if (look_of(cell.code, cell.attribute) != blank) break;
    if (front(row, end) != blank) {
      ++changed;
      last_changed = end;
    }
  }
  // On a terminal wider than the screen EL would blank the terminal's own cells beside it.
  const bool to_line_end = end > visible_columns() && visible_columns() == size_.columns;
  const std::string erase = to_line_end ? "\033[K" : csi(last_changed - column + 1, 'X');
  if (static_cast<int>(erase.size()) >= changed) return false;
  move_to({row, column});
  set_pen(first.attribute, true);
  out_ += erase;  // EL or ECH: in the pen's background; the cursor stays
  for (int erased = column; erased <= last_changed; ++erased) front(row, erased) = blank;
  column = last_changed;
  return true;
}

std::string_view Renderer::glyph(std::uint8_t code) const {
  if (code == 32) return " ";
  if (utf8_) return cp437::utf8(code);
  return {&ascii_glyphs[code], 1};
}

void Renderer::set_pen(Attribute attribute, bool blank) {
  if (!pen_) {
    // SGR 0 first, so that nothing the terminal had set (bold, underline) stays.
    std::string sequence = "\033[0;";
    if (attribute & blink_bit) sequence += "5;";
    sequence += std::to_string(foreground_parameter(attribute)) + ';' +
                std::to_string(background_parameter(attribute)) + 'm';
    out_ += sequence;
    pen_ = attribute;
    return;
  }
  // A blank shows only its background: the pen keeps its foreground and blink.
  const Attribute target =
      blank ? static_cast<Attribute>((*pen_ & ~background_bits) | (attribute & background_bits))
            : attribute;
  const int changed = target ^ *pen_;
  if (changed == 0) return;
  std::string parameters;
  const auto add = [&](int parameter) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(parameter);
  };
  if (changed & blink_bit) add(target & blink_bit ? 5 : 25);  // SGR 5 blink, 25 steady
  if (changed & foreground_bits) {
    // The Linux console takes SGR 90-97 as bold with the colour, and bold stays through
    // SGR 30-37: a dark colour after a bright one ends it with SGR 22 (normal intensity).
    if ((*pen_ & bright_bit) != 0 && (target & bright_bit) == 0) add(22);
    add(foreground_parameter(target));
  }
  if (changed & background_bits) add(background_parameter(target));
  out_ += "\033[" + parameters + 'm';
  pen_ = target;
}

void Renderer::move_to(Position target) {
  if (cursor_ == target) return;
  std::string best = cursor_position(target.row, target.column);
  if (cursor_.row == target.row) {
    best = shorter(best, horizontal_move(target.row, cursor_.column, target.column));
  }
  out_ += best;
  cursor_ = target;
}

std::string Renderer::horizontal_move(int row, int from, int to) const {
  if (from == to) return {};
  std::string best;
  if (to < from) {
    const int count = from - to;
    best = shorter(csi(count, 'D'), std::string(static_cast<std::size_t>(count), '\b'));
  } else {
    best = forward_move(row, from, to);
  }
  // CR to column 1 first.
  return shorter(best, '\r' + forward_move(row, 1, to));
}

std::string Renderer::forward_move(int row, int from, int to) const {
  if (from == to) return {};
  std::string best = csi(to - from, 'C');  // CUF
  // The characters already in the cells between, written again in the same colours.
  if (!pen_) return best;
  std::string rewrite;
  for (int column = from; column < to; ++column) {
    if (rewrite.size() >= best.size()) return best;
    const Look look = front(row, column);
    if (look == unknown_look) return best;
    const auto attribute = static_cast<Attribute>(look & 0xFF);
    const bool same_colours = is_blank(look)
                                  ? (attribute & background_bits) == (*pen_ & background_bits)
                                  : attribute == *pen_;
    if (!same_colours) return best;
    rewrite += glyph(code_of(look));
  }
  return shorter(best, rewrite);
}

// The frame's changes: the print window scrolled up by `lines` (0: not), the cells that
// differ, and the cursor taken to the screen cursor when `to_cursor`.
void Renderer::update(const TextScreen& screen, int lines, bool to_cursor) {
  if (lines > 0) scroll(screen, lines);
  draw_cells(screen);
  if (to_cursor) move_to(cursor_target(screen));
}

// The update, after scrolling the print window up by the lines that leave the fewest of its
// rows to write, the scroll itself counted as one: no scroll unless that saves a row.
void Renderer::update_cheapest(const TextScreen& screen, bool to_cursor) {
  int lines = 0;
  if (region_ == Region::print_window) {
    int fewest = rows_to_write(screen, 0);
    for (int count = 1; count < window_bottom() && fewest > 1; ++count) {
      const int rows = rows_to_write(screen, count) + 1;
      if (rows < fewest) {
        fewest = rows;
        lines = count;
      }
    }
  }
  update(screen, lines, to_cursor);
}

// The rows of the print window that differ from what the terminal shows once it has
// scrolled them up by `lines`.
int Renderer::rows_to_write(const TextScreen& screen, int lines) const {
  const int bottom = window_bottom();
  const Look fill = scrolled_in_look(screen);
  int rows = 0;
  for (int row = 1; row <= bottom; ++row) {
    for (int column = 1; column <= visible_columns(); ++column) {
      const Look shown = row + lines <= bottom ? front(row + lines, column) : fill;
      const Cell& cell = screen.at(row, column);
      if (shown != look_of(cell.code, cell.attribute)) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// How the rows a scroll brings in look: blank in the pen's background, which the scroll
// sets from the new bottom row; unknown on a terminal that blanks them in its default.
Renderer::Look Renderer::scrolled_in_look(const TextScreen& screen) const {
  if (!background_color_erase_) return unknown_look;
  return look_of(32, screen.at(window_bottom(), 1).attribute);
}

void Renderer::scroll(const TextScreen& screen, int lines) {
  const int bottom = window_bottom();
  if (background_color_erase_) set_pen(screen.at(bottom, 1).attribute, true);
  // Column 1, so that a line feed that the terminal's output processing turns into CR LF
  // leaves the cursor where a plain line feed would.
  move_to({bottom, 1});
  // LF at the bottom margin: the print window scrolls up one row.
  out_.append(static_cast<std::size_t>(lines), '\n');
  const Look fill = scrolled_in_look(screen);
  for (int row = 1; row <= bottom; ++row) {
    for (int column = 1; column <= visible_columns(); ++column) {
      front(row, column) = row + lines <= bottom ? front(row + lines, column) : fill;
    }
  }
}

}  // namespace plaxen
