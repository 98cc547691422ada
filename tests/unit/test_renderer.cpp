#include <gtest/gtest.h>

#if PLAXEN_HAVE_VTERM
#include <vterm.h>
#endif

#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/renderer.h"

namespace plaxen {
namespace {

// --- The screen model side -------------------------------------------------------------

// A screen as the program has it while printing: all blank, the cursor hidden.
TextScreen printing_screen() {
  TextScreen screen;
  screen.cursor_visible = false;
  return screen;
}

void put(TextScreen& screen, int row, int column, std::string_view codes, Attribute attribute = 7) {
  for (const char code : codes) {
    screen.at(row, column++) = {static_cast<std::uint8_t>(code), attribute};
  }
}

// The console's scroll of the print window, `lines` times.
void scroll_window(TextScreen& screen, int lines, Attribute attribute = 7) {
  for (int i = 0; i < lines; ++i) {
    for (int row = 1; row < window_bottom; ++row) {
      for (int column = 1; column <= screen_columns; ++column) {
        screen.at(row, column) = screen.at(row + 1, column);
      }
    }
    for (int column = 1; column <= screen_columns; ++column) {
      screen.at(window_bottom, column) = {32, attribute};
    }
  }
}

// Rows of distinct text, so that a scroll is recognisable.
TextScreen numbered_rows() {
  TextScreen screen = printing_screen();
  for (int row = 1; row <= screen_rows; ++row) {
    put(screen, row, 1, "row " + std::to_string(row) + " of the screen, some text to fill it");
  }
  return screen;
}

// A renderer that has shown `screen` once, on an 80x25 terminal unless said otherwise.
Renderer shown(const TextScreen& screen, TerminalSize size = {}) {
  Renderer renderer(true, size);
  renderer.frame(screen);
  return renderer;
}

// --- Tests -------------------------------------------------------------------------------

TEST(Renderer, FirstFrameSetsUpTheTerminal) {
  TextScreen screen = printing_screen();
  put(screen, 1, 1, "Hello", 10);
  Renderer renderer(true, {});
  const std::string bytes = renderer.frame(screen);
  // The terminal cleared, autowrap off, the print window as the scroll region, the cursor
  // hidden, then row 1 in light green on black (SGR 0 first).
  const std::string_view setup =
      "\033[0m\033[2J\033[?7l\033[1;24r\033[?25l\033[0;92;40mHello";
  EXPECT_EQ(bytes.substr(0, setup.size()), setup);
  EXPECT_EQ(renderer.frame(screen), "");
}

TEST(Renderer, ColoursMapToTheTerminalsNumbers) {
  // The pen stands at colour 7 on black after the first frame.
  const struct {
    Attribute attribute;
    std::string_view sgr;
  } cases[] = {
      {0x00, "\033[30m"},
      {0x01, "\033[34m"},
      {0x02, "\033[32m"},
      {0x03, "\033[36m"},
      {0x04, "\033[31m"},
      {0x05, "\033[35m"},
      {0x06, "\033[33m"},
      {0x07, ""},
      {0x08, "\033[90m"},
      {0x09, "\033[94m"},
      {0x0A, "\033[92m"},
      {0x0B, "\033[96m"},
      {0x0C, "\033[91m"},
      {0x0D, "\033[95m"},
      {0x0E, "\033[93m"},
      {0x0F, "\033[97m"},
      // Blink is SGR 5; a background other than black gets its own colour.
      {0x84, "\033[5;31m"},
      {0x8F, "\033[5;97m"},
      {0x17, "\033[44m"},
      {0x4E, "\033[93;41m"},
  };
  for (const auto& c : cases) {
    TextScreen screen = printing_screen();
    Renderer renderer = shown(screen);
    put(screen, 1, 1, "A", c.attribute);
    EXPECT_EQ(renderer.frame(screen), "\033[H" + std::string(c.sgr) + "A")
        << "attribute " << int{c.attribute};
  }
}

TEST(Renderer, PenChangesOnlyWhatDiffers) {
  TextScreen screen = printing_screen();
  Renderer renderer = shown(screen);
  put(screen, 1, 1, "A", 0x84);
  put(screen, 1, 2, "B", 0x04);  // blink off only
  put(screen, 1, 3, "C", 0x0C);  // the colour only
  // Blanks show only their background: no SGR for a space in another foreground.
  put(screen, 1, 4, " ", 0x8A);
  put(screen, 1, 5, "D", 0x0C);
  EXPECT_EQ(renderer.frame(screen), "\033[H\033[5;31mA\033[25mB\033[91mC D");
}

TEST(Renderer, NothingChangedSendsNothing) {
  TextScreen screen = numbered_rows();
  Renderer renderer = shown(screen);
  EXPECT_EQ(renderer.frame(screen), "");
  // A blank in another foreground colour looks the same.
  screen.at(20, 70) = {32, 0x8C};
  screen.at(20, 71) = {0, 7};
  screen.at(20, 72) = {255, 3};
  EXPECT_EQ(renderer.frame(screen), "");
  screen.cursor_visible = true;
  renderer.frame(screen);
  EXPECT_EQ(renderer.frame(screen), "");
}

TEST(Renderer, OneChangedCellElsewhere) {
  TextScreen screen = numbered_rows();
  Renderer renderer = shown(screen);
  put(screen, 10, 40, "X");
  const std::string bytes = renderer.frame(screen);
  EXPECT_EQ(bytes, "\033[10;40HX");
  EXPECT_LE(bytes.size(), 12u);
  // A glyph of three bytes, far away: still within 12.
  put(screen, 22, 75, "\x03");
  EXPECT_EQ(renderer.frame(screen), "\033[22;75H\u2665");
}

TEST(Renderer, ShortestCursorMoves) {
  TextScreen screen = printing_screen();
  put(screen, 5, 1, "0123456789");
  Renderer renderer = shown(screen);
  // From the end of row 25 to column 1 of row 5.
  put(screen, 5, 1, "a");
  EXPECT_EQ(renderer.frame(screen), "\033[5Ha");
  // Two cells on: the characters in between are written again (1 byte, not CUF's 4).
  put(screen, 5, 3, "c");
  EXPECT_EQ(renderer.frame(screen), "1c");
  // Back to column 1: CR.
  put(screen, 5, 1, "A");
  EXPECT_EQ(renderer.frame(screen), "\rA");
  // Far to the right on the same row: CUF.
  put(screen, 5, 60, "x");
  EXPECT_EQ(renderer.frame(screen), "\033[58Cx");
  // Back three: three backspaces.
  put(screen, 5, 58, "w");
  EXPECT_EQ(renderer.frame(screen), "\b\b\bw");
  // The row below, in the same column: CUD.
  put(screen, 6, 59, "y");
  EXPECT_EQ(renderer.frame(screen), "\033[By");
  // Out of the scroll region (rows 1-24) into row 25: CUD would stop at row 24, so CUP.
  put(screen, 24, 5, "z");
  put(screen, 25, 5, "z");
  EXPECT_EQ(renderer.frame(screen), "\033[24;5Hz\033[25;5Hz");
  // Up into the region from below: CUU.
  put(screen, 24, 6, "u");
  EXPECT_EQ(renderer.frame(screen), "\033[Au");
}

TEST(Renderer, CursorShownShapedAndHiddenOnlyOnChange) {
  TextScreen screen = printing_screen();
  Renderer renderer = shown(screen);
  screen.cursor_visible = true;
  screen.cursor_row = 5;
  screen.cursor_column = 3;
  // DECSCUSR 3 (blinking underline) before DECTCEM shows it.
  EXPECT_EQ(renderer.frame(screen), "\033[5;3H\033[3 q\033[?25h");
  EXPECT_EQ(renderer.frame(screen), "");
  screen.cursor_shape = CursorShape::half_block;
  EXPECT_EQ(renderer.frame(screen), "\033[1 q");
  screen.cursor_visible = false;
  EXPECT_EQ(renderer.frame(screen), "\033[?25l");
  EXPECT_EQ(renderer.frame(screen), "");
  screen.cursor_visible = true;
  EXPECT_EQ(renderer.frame(screen), "\033[?25h");
  // Column 81 is shown in column 80.
  screen.cursor_column = 81;
  EXPECT_EQ(renderer.frame(screen), "\033[77C");
}

TEST(Renderer, CharacterTypedAtTheEndOfALine) {
  // The line editor's echo: the cell at the cursor written, the cursor one to the right.
  const struct {
    TerminalSize size;
    int column;
    std::string_view bytes;
  } cases[] = {
      {{25, 80}, 10, "x"},
      {{25, 80}, 80, "x"},     // the cursor stays in the last column
      {{30, 100}, 80, "x\b"},  // a wider terminal: the cursor went on to column 81
  };
  for (const auto& c : cases) {
    TextScreen screen = printing_screen();
    put(screen, 5, 1, "a ? 12");
    screen.cursor_visible = true;
    screen.cursor_row = 5;
    screen.cursor_column = static_cast<std::uint8_t>(c.column);
    Renderer renderer = shown(screen, c.size);
    put(screen, 5, c.column, "x");
    ++screen.cursor_column;
    EXPECT_EQ(renderer.frame(screen), c.bytes) << "column " << c.column;
  }
}

TEST(Renderer, ScrollUsesTheTerminalsScrollRegion) {
  TextScreen screen = numbered_rows();
  Renderer renderer = shown(screen);
  // Up one row: to the bottom of the print window (CUU, CR from row 25), one line feed.
  scroll_window(screen, 1);
  EXPECT_EQ(renderer.frame(screen), "\033[A\r\n");
  // Up three rows.
  scroll_window(screen, 3);
  EXPECT_EQ(renderer.frame(screen), "\n\n\n");
  // Up one row with a new line printed on it: far below 100 bytes.
  scroll_window(screen, 1);
  put(screen, 24, 1, "Redo from start", 14);
  EXPECT_EQ(renderer.frame(screen), "\n\033[93mRedo from start");
  // Row 25 lies outside the print window and does not move.
  put(screen, 25, 1, "key line");
  scroll_window(screen, 1);
  EXPECT_EQ(renderer.frame(screen), "\r\n\033[25H\033[37mkey line");
}

// The bytes of a frame outside its control sequences and cursor motions: the text of cells.
std::string cell_text(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\033') {
      EXPECT_EQ(bytes.substr(i + 1, 1), "[");
      for (i += 2; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E);) ++i;
    } else if (bytes[i] != '\r' && bytes[i] != '\b' && bytes[i] != '\n') {
      text += bytes[i];
    }
  }
  return text;
}

TEST(Renderer, CellsNeverSendControlBytes) {
  TextScreen screen = printing_screen();
  for (int code = 0; code < 256; ++code) {
    screen.at(1 + code / 64, 1 + code % 64) = {static_cast<std::uint8_t>(code), 7};
  }
  for (const bool utf8 : {true, false}) {
    // The first frame writes every cell in order: its text is the cells' glyphs, blanks
    // as spaces.
    std::string expected;
    for (const Cell& cell : screen.cells) {
      if (cp437::is_blank(cell.code)) {
        expected += ' ';
      } else if (utf8) {
        expected += cp437::utf8(cell.code);
      } else {
        expected += cp437::ascii(cell.code);
      }
    }
    Renderer renderer(utf8, {});
    const std::string text = cell_text(renderer.frame(screen));
    EXPECT_EQ(text, expected) << (utf8 ? "UTF-8" : "ASCII");
    for (const char byte : text) {
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_TRUE(value >= 0x20 && value != 0x7F && (utf8 || value < 0x7F)) << int{value};
    }
  }
}

TEST(Renderer, SmallerTerminalGetsTheTopLeftCellsOnly) {
  TextScreen screen = printing_screen();
  put(screen, 1, 1, "ABCDEFG");
  put(screen, 3, 1, "xyz");
  put(screen, 4, 1, "not shown");
  Renderer renderer(true, {3, 5});
  // Autowrap off: E in the last column of row 1, z-and-blanks in row 3, nothing wraps; the
  // scroll region is the terminal's three rows.
  EXPECT_EQ(renderer.frame(screen),
            "\033[0m\033[2J\033[?7l\033[1;3r\033[?25l\033[0;37;40mABCDE\033[2H     \033[3Hxyz  ");
  put(screen, 2, 6, "hidden");
  EXPECT_EQ(renderer.frame(screen), "");
}

TEST(Renderer, FinishShowsTheCursorAndRestoresTheModes) {
  TextScreen screen = numbered_rows();
  screen.cursor_visible = true;
  screen.cursor_shape = CursorShape::half_block;
  Renderer renderer = shown(screen);
  screen.cursor_visible = false;
  screen.cursor_row = 16;
  screen.cursor_column = 1;
  put(screen, 15, 24, "bye", 0x84);
  EXPECT_EQ(renderer.frame(screen), "\033[?25l\033[15;24H\033[5;31mbye");
  // Scroll region reset (the cursor goes home), SGR 0, autowrap on, the cursor to a row
  // of its own for the shell, the default shape, shown. No row at or below the cursor's
  // is blank: a line feed at the bottom scrolls the terminal up for one.
  EXPECT_EQ(renderer.finish(screen), "\033[r\033[0m\033[?7h\033[25H\n\033[0 q\033[?25h");

  // Never shaped: no DECSCUSR at the end. The cursor's row is blank and it stands at
  // column 1: the shell starts there.
  put(screen, 16, 1, std::string(screen_columns, ' '));
  Renderer plain = shown(screen);
  EXPECT_EQ(plain.finish(screen), "\033[r\033[0m\033[?7h\033[16H\033[?25h");
}

TEST(Renderer, WithoutBackgroundColourEraseScrolledInRowsAreWritten) {
  TextScreen screen = numbered_rows();
  Renderer renderer(true, {}, false);
  renderer.frame(screen);
  scroll_window(screen, 1);
  // The new row 24 is written as spaces: the terminal blanked it in its own background.
  EXPECT_EQ(renderer.frame(screen), "\033[A\r\n" + std::string(80, ' '));
}

// --- Replayed in a terminal emulator ------------------------------------------------
#if PLAXEN_HAVE_VTERM

// --- The terminal side: libvterm as an xterm-like terminal -------------------------------

class Terminal {
 public:
  Terminal(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    state_ = vterm_obtain_state(vterm_);
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vterm_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void feed(std::string_view bytes) {
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  void resize(TerminalSize size) { vterm_set_size(vterm_, size.rows, size.columns); }

  struct Shown {
    char32_t character;  // 0: an erased cell
    int foreground;      // colour index, -1 for the default
    int background;
    bool blink;
  };
  Shown cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return {cell.chars[0], index_of(cell.fg), index_of(cell.bg), cell.attrs.blink != 0};
  }
  std::pair<int, int> cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return {position.row + 1, position.col + 1};
  }

  bool cursor_visible = true;
  int cursor_shape = 0;
  bool cursor_blink = false;

 private:
  static int index_of(const VTermColor& colour) {
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
  }
  static int set_property(VTermProp property, VTermValue* value, void* user) {
    auto& terminal = *static_cast<Terminal*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) terminal.cursor_visible = value->boolean != 0;
    if (property == VTERM_PROP_CURSORSHAPE) terminal.cursor_shape = value->number;
    if (property == VTERM_PROP_CURSORBLINK) terminal.cursor_blink = value->boolean != 0;
    return 1;
  }
  static constexpr VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, &set_property,
                                                     nullptr, nullptr, nullptr, nullptr};

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermState* state_;
};

// The terminal's colour index of a PC colour number (red and blue trade places).
int terminal_index(int pc_colour) {
  constexpr int terminal_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return terminal_order[pc_colour & 7] + (pc_colour & 8);
}

// Every visible cell shows the screen's glyph and colours; the cursor is where it should be.
void expect_shows(const Terminal& terminal, const TextScreen& screen, TerminalSize size,
                  const std::string& context = "") {
  int mismatches = 0;
  for (int row = 1; row <= std::min(size.rows, 25); ++row) {
    for (int column = 1; column <= std::min(size.columns, 80); ++column) {
      const Cell& cell = screen.at(row, column);
      const Terminal::Shown shown = terminal.cell(row, column);
      const bool blank = cp437::is_blank(cell.code);
      const bool shown_blank = shown.character == 0 || shown.character == U' ';
      bool same = shown.background == terminal_index((cell.attribute >> 4) & 7);
      if (blank) {
        same = same && shown_blank;
      } else {
        same = same && shown.character == cp437::code_point(cell.code) &&
               shown.foreground == terminal_index(cell.attribute & 15) &&
               shown.blink == ((cell.attribute & 0x80) != 0);
      }
      if (!same && ++mismatches <= 5) {
        ADD_FAILURE() << context << " cell " << row << "," << column << ": code " << int{cell.code}
                      << " attribute " << int{cell.attribute} << " shown as U+" << std::hex
                      << std::uint32_t{shown.character} << std::dec << " fg " << shown.foreground
                      << " bg " << shown.background << " blink " << shown.blink;
      }
    }
  }
  EXPECT_EQ(terminal.cursor_visible, screen.cursor_visible) << context;
  if (screen.cursor_visible) {
    const int column = std::min<int>({screen.cursor_column, 80, size.columns});
    const int row = std::min<int>(screen.cursor_row, size.rows);
    EXPECT_EQ(terminal.cursor(), std::make_pair(row, column)) << context;
    const int shape = screen.cursor_shape == CursorShape::underline
                          ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                          : VTERM_PROP_CURSORSHAPE_BLOCK;
    EXPECT_EQ(terminal.cursor_shape, shape) << context;
  }
}

TEST(RendererReplayed, FirstFramePaintsOverWhatTheTerminalShowed) {
  TextScreen screen = printing_screen();
  put(screen, 1, 1, "Hello", 10);
  put(screen, 25, 76, "end", 14);
  Renderer renderer(true, {});
  const std::string bytes = renderer.frame(screen);
  Terminal terminal(25, 80);
  terminal.feed("junk the repaint has to cover\r\n\033[7mmore junk");
  terminal.feed(bytes);
  expect_shows(terminal, screen, {});
}

TEST(RendererReplayed, EveryGlyphShows) {
  TextScreen screen = printing_screen();
  for (int code = 0; code < 256; ++code) {
    screen.at(1 + code / 64, 1 + code % 64) = {static_cast<std::uint8_t>(code), 7};
  }
  Terminal terminal(25, 80);
  terminal.feed(Renderer(true, {}).frame(screen));
  expect_shows(terminal, screen, {});
}

TEST(RendererReplayed, ScrollWithANewLineStaysSmall) {
  TextScreen screen = numbered_rows();
  Renderer renderer(true, {});
  Terminal terminal(25, 80);
  terminal.feed(renderer.frame(screen));
  for (int line = 0; line < 3; ++line) {
    scroll_window(screen, 1);
    put(screen, 24, 1, "Redo from start, line " + std::to_string(line), 0x0E);
    const std::string bytes = renderer.frame(screen);
    EXPECT_LE(bytes.size(), 100u);
    terminal.feed(bytes);
    expect_shows(terminal, screen, {}, "scroll " + std::to_string(line));
  }
}

TEST(RendererReplayed, SmallerTerminalClipsWithoutWrapping) {
  const TerminalSize size{10, 30};
  TextScreen screen = numbered_rows();
  for (int row = 1; row <= 25; ++row)
    put(screen, row, 1, std::string(80, static_cast<char>('A' + row)));
  Renderer renderer(true, size);
  Terminal terminal(size.rows, size.columns);
  terminal.feed(renderer.frame(screen));
  // Had the last cell of the last row wrapped, row 1 would have scrolled away.
  expect_shows(terminal, screen, size);
  // A scroll within the 10 visible rows of the window.
  scroll_window(screen, 2);
  put(screen, 10, 1, "new text at the bottom");
  screen.cursor_visible = true;
  screen.cursor_row = 24;
  screen.cursor_column = 60;
  terminal.feed(renderer.frame(screen));
  expect_shows(terminal, screen, size);
  EXPECT_EQ(terminal.cursor(), std::make_pair(10, 30));
}

TEST(RendererReplayed, LargerTerminalShowsTheScreenTopLeft) {
  const TerminalSize size{40, 120};
  TextScreen screen = numbered_rows();
  Renderer renderer(true, size);
  Terminal terminal(size.rows, size.columns);
  terminal.feed("\033[30;100Hbeyond");
  terminal.feed(renderer.frame(screen));
  expect_shows(terminal, screen, size);
  // Outside: blank, so that nothing of the earlier contents stays beside the screen.
  EXPECT_EQ(terminal.cell(30, 100).character, U'\0');
}

TEST(RendererReplayed, InvalidateAndResizeRepaintEverything) {
  TextScreen screen = numbered_rows();
  Renderer renderer(true, {});
  Terminal terminal(25, 80);
  terminal.feed(renderer.frame(screen));
  // The contents are lost (the terminal was reset while the program was stopped).
  terminal.feed("\033[2J\033[5;10r\033[?7h\033[1;4mjunk");
  renderer.invalidate();
  terminal.feed(renderer.frame(screen));
  expect_shows(terminal, screen, {});
  // A new size.
  terminal.resize({20, 60});
  renderer.resize({20, 60});
  terminal.feed(renderer.frame(screen));
  expect_shows(terminal, screen, {20, 60});
}

// Frames of random changes, on terminals of several sizes, all shown correctly.
TEST(RendererReplayed, RandomFramesShowTheScreen) {
  std::mt19937 random(20240611);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  constexpr Attribute attributes[] = {7, 7, 7, 10, 14, 0x84, 0x8F, 0, 0x1F, 9};
  for (const TerminalSize size : {TerminalSize{25, 80}, TerminalSize{24, 80}, TerminalSize{30, 100},
                                  TerminalSize{12, 40}, TerminalSize{1, 5}}) {
    TextScreen screen = printing_screen();
    Renderer renderer(true, size);
    Terminal terminal(size.rows, size.columns);
    for (int step = 0; step < 400; ++step) {
      const Attribute attribute = attributes[pick(0, 9)];
      switch (pick(0, 7)) {
        case 0:
        case 1: {  // a few characters somewhere
          const int row = pick(1, 25);
          const int column = pick(1, 80);
          for (int i = 0; i < pick(1, 12) && column + i <= 80; ++i) {
            screen.at(row, column + i) = {static_cast<std::uint8_t>(pick(0, 255)), attribute};
          }
          break;
        }
        case 2:  // a line printed at the bottom, scrolling
          scroll_window(screen, pick(1, 3), attribute);
          put(screen, 24, 1, "line " + std::to_string(step), attribute);
          break;
        case 3:
          screen.cursor_visible = !screen.cursor_visible;
          break;
        case 4:
          screen.cursor_row = static_cast<std::uint8_t>(pick(1, 25));
          screen.cursor_column = static_cast<std::uint8_t>(pick(1, 81));
          break;
        case 5:
          screen.cursor_shape = pick(0, 1) ? CursorShape::underline : CursorShape::half_block;
          break;
        case 6:  // typing at the cursor
          if (screen.cursor_column <= 80) {
            screen.at(screen.cursor_row, screen.cursor_column) = {'x', attribute};
            ++screen.cursor_column;
          }
          break;
        default:
          if (pick(0, 9) == 0) {
            terminal.feed("\033[H\033[2Jlost");
            renderer.invalidate();
          }
          break;
      }
      terminal.feed(renderer.frame(screen));
      expect_shows(terminal, screen, size,
                   std::to_string(size.rows) + "x" + std::to_string(size.columns) + " step " +
                       std::to_string(step));
      if (HasFailure()) return;
    }
  }
}

#endif  // PLAXEN_HAVE_VTERM

}  // namespace
}  // namespace plaxen
