/*
 * Parses a program's terminal output with libvterm and holds the result for tests to read. Bytes
 * enter through feed, which first scans them for the old alternate screen mode and then hands them
 * to libvterm; during that call the callbacks update cursor style, bell count and modes in the
 * Emulator passed as their user pointer, and answers go to the reply sink. The readers ask
 * libvterm's screen layer for cells and its state layer for cursor position and pen, converting
 * between 1-based positions here and libvterm's 0-based ones.
 */
#include "emulator.h"

#include <vterm.h>

#include <cstdint>
#include <stdexcept>

namespace e2e {
namespace {

// libvterm numbers the 16 colours in the terminal's order (1 red, 4 blue, 3 yellow, 6
// cyan); the PC order swaps bits 0 and 2 (1 blue, 4 red, 6 brown, 3 cyan).
int pc_colour(const VTermColor& colour) {
  // The default flags are tested before the index is used, so that "no colour set" stays -1 and is
  // not taken for a palette entry. RGB colours and indexes above 15 have no PC number and give -1
  // too.
  if (!VTERM_COLOR_IS_INDEXED(&colour) || VTERM_COLOR_IS_DEFAULT_FG(&colour) ||
      VTERM_COLOR_IS_DEFAULT_BG(&colour) || colour.indexed.idx > 15) {
    return -1;
  }
  const int index = colour.indexed.idx;
  // Bits 1 and 3 stay where they are. Index 3 (yellow) becomes 2 | 4 = 6, and index 12 (bright
  // blue) becomes 8 | 1 = 9.
  return (index & 0b1010) | ((index & 1) << 2) | ((index & 4) >> 2);
}

void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // The heart U+2665 takes this branch: 0xE0 | 2, 0x80 | 0x19 and 0x80 | 0x25 give the bytes E2
    // 99 A5.
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

struct EmulatorCallbacks {
  // Runs inside vterm_input_write or the constructor's reset, so the fields are up to date as soon
  // as feed returns.
  static int termprop(VTermProp prop, VTermValue* value, void* user) {
    auto& emulator = *static_cast<Emulator*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: emulator.cursor_visible_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORBLINK: emulator.cursor_blink_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORSHAPE:
        emulator.cursor_shape_ =
            value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorShape::underline
            : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                               : CursorShape::block;
        break;
      case VTERM_PROP_ALTSCREEN:
        // Set but not cleared when the program goes back to the main screen: the question is
        // whether it was ever entered.
        if (value->boolean != 0) emulator.alternate_screen_entered_ = true;
        break;
      default: break;
    }
    // Zero would tell libvterm that the property was refused, so the ones ignored above are
    // accepted as well.
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<Emulator*>(user)->bells_;
    return 1;
  }
  static void output(const char* bytes, std::size_t length, void* user) {
    auto& emulator = *static_cast<Emulator*>(user);
    // Until set_reply_sink is called the sink is empty and the terminal's answers are dropped.
    if (emulator.reply_sink_) emulator.reply_sink_(std::string_view(bytes, length));
  }
  // libvterm keeps a pointer to this table, not a copy, so it must have static storage.
  static constexpr VTermScreenCallbacks screen{
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = termprop,
      .bell = bell,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
};

Emulator::Emulator(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, EmulatorCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  state_ = vterm_obtain_state(vterm_);
  // Without its own buffer the screen would refuse the switch and not report it.
  vterm_screen_enable_altscreen(screen_, 1);
  // The callbacks are in place before the reset so that the cursor properties it announces reach
  // this object. libvterm keeps `this`, so the object must stay at its address.
  vterm_screen_set_callbacks(screen_, &EmulatorCallbacks::screen, this);
  vterm_screen_reset(screen_, 1);
}

// The screen and state layers belong to the VTerm and go with it.
Emulator::~Emulator() { vterm_free(vterm_); }

// libvterm reports the alternate screen of modes 1047 and 1049 but not the older mode 47,
// so DEC private mode sets (CSI ? Pm h) are searched for it here.
void Emulator::look_for_old_alternate_screen(std::string_view bytes) {
  // The tail kept from the last feed goes in front: "\x1b[?4" followed by "7h" is recognised as
  // one sequence.
  const std::string data = unfinished_sequence_ + std::string(bytes);
  unfinished_sequence_.clear();
  for (std::size_t start = data.find("\x1b[?"); start != std::string::npos;
       start = data.find("\x1b[?", start + 1)) {
    const std::size_t end = data.find_first_not_of("0123456789;", start + 3);
    if (end == std::string::npos) {
      unfinished_sequence_ = data.substr(start);
      return;
    }
    if (data[end] != 'h') continue;
    // The added semicolons make the search match whole parameters: "1;47" becomes ";1;47;" and
    // matches, while "1047" becomes ";1047;" and does not.
    const std::string parameters = ";" + data.substr(start + 3, end - start - 3) + ";";
    if (parameters.find(";47;") != std::string::npos) alternate_screen_entered_ = true;
  }
  // The introducer is three bytes long, so a feed can end after one or two of them, which the
  // search above does not find.
  const std::size_t escape = data.rfind('\x1b');
  if (escape != std::string::npos && data.size() - escape < 3) {
    unfinished_sequence_ = data.substr(escape);  // perhaps the start of one
  }
}

void Emulator::feed(std::string_view bytes) {
  look_for_old_alternate_screen(bytes);
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void Emulator::set_reply_sink(std::function<void(std::string_view)> sink) {
  reply_sink_ = std::move(sink);
}

void Emulator::overwrite_display() {
  // Reset the pen (SGR 0), home the cursor (CUP), erase the whole display (ED 2).
  feed("\x1b[0m\x1b[H\x1b[2J");
}

// Only the emulated side changes here; PtySession::resize also tells the kernel. The stored size
// bounds row_text and dump.
void Emulator::resize(int rows, int columns) {
  vterm_set_size(vterm_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

CellView Emulator::cell(int row, int column) const {
  VTermScreenCell raw{};
  CellView view;
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw) == 0) {
    throw std::out_of_range("cell outside the screen");
  }
  // A cell holds a base character and perhaps combining ones, ended by a zero unless the array is
  // full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
    append_utf8(view.text, raw.chars[i]);
  }
  if (view.text.empty()) view.text = " ";
  view.foreground = pc_colour(raw.fg);
  view.background = pc_colour(raw.bg);
  view.blink = raw.attrs.blink != 0;
  view.bold = raw.attrs.bold != 0;
  return view;
}

// The length counts cells, not bytes: three hearts give nine bytes. A cell outside the screen
// makes cell() throw.
std::string Emulator::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length; ++c) out += cell(row, c).text;
  return out;
}

std::string Emulator::row_text(int row) const {
  std::string out = text(row, 1, columns_);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

int Emulator::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

int Emulator::cursor_column() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

// Each attribute fills a different member of the one value: colours `color`, flags `boolean`, and
// underline `number`, because it has several styles.
PenView Emulator::pen() const {
  VTermValue value{};
  PenView pen;
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
  pen.foreground = pc_colour(value.color);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  pen.background = pc_colour(value.color);
  vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &value);
  pen.blink = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &value);
  pen.bold = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &value);
  pen.reverse = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_UNDERLINE, &value);
  pen.underline = value.number != 0;
  return pen;
}

std::string_view shape_name(CursorShape shape) {
  switch (shape) {
    case CursorShape::underline: return "underline";
    case CursorShape::bar: return "bar";
    case CursorShape::block: break;
  }
  return "block";
}

std::string Emulator::dump() const {
  std::string out = "screen: cursor at row " + std::to_string(cursor_row()) + ", column " +
                    std::to_string(cursor_column()) + (cursor_visible_ ? ", shown" : ", hidden") +
                    ", " + std::string(shape_name(cursor_shape_)) + "\n";
  for (int row = 1; row <= rows_; ++row) {
    out += (row < 10 ? " " : "") + std::to_string(row) + "|" + row_text(row) + "\n";
  }
  return out;
}

}  // namespace e2e
