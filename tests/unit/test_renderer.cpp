// The renderer: the bytes of its frames for the common changes, and frames replayed in a
// terminal emulator, judged by what it shows: colours, the cursor, scrolling, clipping to a
// smaller terminal and random changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_state.h"
#include "platform/cp437.h"
#include "platform/vt/renderer.h"
#include "renderer_fixture.h"

namespace plaxen::renderer_test {
namespace {

// --- Tests -------------------------------------------------------------------------------

TEST(Renderer, FirstFrameSetsUpTheTerminal) {
  TextScreen screen = printing_screen();
  put(screen, 1, 1, "Hello", 10);
  Renderer renderer(true, {});
  const std::string bytes = renderer.frame(screen);
  // The pen set to the blanks' grey on black (SGR 0 first) and the terminal erased in it,
  // autowrap off, the print window as the scroll region, the cursor hidden, then only the
  // characters of row 1, in light green.
  const std::string_view setup = "\033[0;37;40m\033[2J\033[?7l\033[1;24r\033[?25l\033[92mHello";
  EXPECT_EQ(bytes.substr(0, setup.size()), setup);
  EXPECT_EQ(renderer.frame(screen), "");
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
  // A dark colour after a bright one: normal intensity again (SGR 22), as a console that
  // makes SGR 91 bold needs.
  put(screen, 1, 6, "E", 0x04);
  EXPECT_EQ(renderer.frame(screen), "\033[5;31mA\033[25mB\033[91mC D\033[22;31mE");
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

TEST(Renderer, ShortestCursorMoves) {
  TextScreen screen = printing_screen();
  put(screen, 5, 1, "0123456789");
  put(screen, 25, 80, "z");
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
  // Another row: CUP, which no scroll region stops (CUD would stop at row 24).
  put(screen, 6, 59, "y");
  EXPECT_EQ(renderer.frame(screen), "\033[6;59Hy");
  put(screen, 24, 5, "z");
  put(screen, 25, 5, "z");
  EXPECT_EQ(renderer.frame(screen), "\033[24;5Hz\033[25;5Hz");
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
    // Without back colour erase the first frame writes every cell in order: its text is
    // the cells' glyphs, blanks as spaces. With it only the characters are written.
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
    Renderer renderer(utf8, {}, false);
    const std::string text = cell_text(renderer.frame(screen));
    EXPECT_EQ(text, expected) << (utf8 ? "UTF-8" : "ASCII");
    for (const std::string& written : {text, cell_text(Renderer(utf8, {}).frame(screen))}) {
      for (const char byte : written) {
        const auto value = static_cast<unsigned char>(byte);
        EXPECT_TRUE(value >= 0x20 && value != 0x7F && (utf8 || value < 0x7F)) << int{value};
      }
    }
  }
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
  // of its own for the shell, the default shape, shown. The shell's row is past the
  // bottom: a line feed there scrolls the terminal up for one.
  EXPECT_EQ(renderer.finish(screen, 26), "\033[r\033[0m\033[?7h\033[25H\n\033[0 q\033[?25h");

  // Never shaped: no DECSCUSR at the end. The shell starts on row 16, erased in grey on
  // black with the rows below it (ED).
  for (int row = 16; row <= screen_rows; ++row) {
    put(screen, row, 1, std::string(screen_columns, ' '));
  }
  Renderer plain = shown(screen);
  EXPECT_EQ(plain.finish(screen, 16),
            "\033[r\033[0m\033[?7h\033[16H\033[37;40m\033[J\033[0m\033[?25h");
}

TEST(Renderer, WithoutBackgroundColourEraseScrolledInRowsAreWritten) {
  TextScreen screen = numbered_rows();
  Renderer renderer(true, {}, false);
  renderer.frame(screen);
  scroll_window(screen, 1);
  // The new row 24 is written as spaces: the terminal blanked it in its own background.
  EXPECT_EQ(renderer.frame(screen), "\033[24H\n" + std::string(80, ' '));
}

// --- Replayed in a terminal emulator ------------------------------------------------
#if PLAXEN_HAVE_VTERM

// Each colour byte shows as its colours and blink; a changed cell costs one move, one pen
// change and the glyph.
TEST(RendererReplayed, ColoursShowAsTheAttributeSays) {
  constexpr Attribute attributes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                      0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                      0x84, 0x8F, 0x17, 0x4E, 0x70, 0xFF};
  for (const Attribute attribute : attributes) {
    TextScreen screen = printing_screen();
    Replay replay;
    replay.frame(screen);
    put(screen, 1, 1, "A", attribute);
    put(screen, 1, 3, " ", attribute);
    const std::string bytes = replay.frame(screen);
    EXPECT_LE(bytes.size(), 20u) << "attribute " << int{attribute};
    expect_shows(replay, screen, "attribute " + std::to_string(attribute));
  }
}

// A cell far from the cursor: one move and the glyph, 12 bytes at most even for a glyph
// of three bytes in UTF-8.
TEST(RendererReplayed, OneChangedCellElsewhere) {
  TextScreen screen = numbered_rows();
  Replay replay;
  replay.frame(screen);
  put(screen, 10, 40, "X");
  EXPECT_LE(replay.frame(screen).size(), 12u);
  put(screen, 22, 75, "\x03");
  EXPECT_LE(replay.frame(screen).size(), 12u);
  expect_shows(replay, screen);
}

// Shown, shaped and hidden as the screen says; each only when it changes, at the cost of
// its sequence: a cursor position (8 bytes at most), DECSCUSR (5), DECTCEM (6).
TEST(RendererReplayed, CursorFollowsTheScreen) {
  constexpr std::size_t move = 8;
  constexpr std::size_t shape = 5;
  constexpr std::size_t show = 6;
  TextScreen screen = printing_screen();
  Replay replay;
  replay.frame(screen);
  const struct {
    const char* what;
    bool visible;
    int row;
    int column;
    CursorShape shape;
    std::size_t budget;
  } steps[] = {
      {"shown", true, 5, 3, CursorShape::underline, move + shape + show},
      {"half block", true, 5, 3, CursorShape::half_block, shape},
      {"hidden", false, 5, 3, CursorShape::half_block, show},
      {"shown again", true, 5, 3, CursorShape::half_block, show},
      {"column 81 shows in column 80", true, 5, 81, CursorShape::half_block, move},
      {"moved and underlined", true, 20, 1, CursorShape::underline, move + shape},
  };
  for (const auto& step : steps) {
    screen.cursor_visible = step.visible;
    screen.cursor_row = static_cast<std::uint8_t>(step.row);
    screen.cursor_column = static_cast<std::uint8_t>(step.column);
    screen.cursor_shape = step.shape;
    EXPECT_LE(replay.frame(screen).size(), step.budget) << step.what;
    expect_shows(replay, screen, step.what);
    EXPECT_EQ(replay.frame(screen), "") << step.what << ": nothing changed";
  }
}

// The line editor's echo: the cell at the cursor written, the cursor one to the right; on
// a terminal wider than 80 columns the cursor went on to column 81 and comes back.
TEST(RendererReplayed, CharacterTypedAtTheEndOfALine) {
  const struct {
    TerminalSize size;
    int column;
    std::size_t budget;
  } cases[] = {
      {{25, 80}, 10, 1},
      {{25, 80}, 80, 1},  // the cursor stays in the last column
      {{30, 100}, 80, 2},
  };
  for (const auto& c : cases) {
    TextScreen screen = printing_screen();
    put(screen, 5, 1, "a ? 12");
    screen.cursor_visible = true;
    screen.cursor_row = 5;
    screen.cursor_column = static_cast<std::uint8_t>(c.column);
    Replay replay(c.size);
    replay.frame(screen);
    put(screen, 5, c.column, "x");
    ++screen.cursor_column;
    EXPECT_LE(replay.frame(screen).size(), c.budget) << "column " << c.column;
    expect_shows(replay, screen, "column " + std::to_string(c.column));
  }
}

// The print window scrolls through the terminal's scroll region: a few bytes per line,
// and row 25, outside the window, stays.
TEST(RendererReplayed, ScrollUsesTheTerminalsScrollRegion) {
  TextScreen screen = numbered_rows();
  Replay replay;
  replay.frame(screen);
  const struct {
    const char* what;
    int lines;
    const char* new_line;  // printed on row 24 after the scroll, if any
    std::size_t budget;
  } steps[] = {
      {"one line", 1, nullptr, 6},
      {"three lines", 3, nullptr, 3},
      {"one line with text", 1, "Redo from start", 25},
      {"one line with text again", 1, "Redo from start, line 2", 33},
  };
  for (const auto& step : steps) {
    scroll_window(screen, step.lines);
    if (step.new_line != nullptr) put(screen, 24, 1, step.new_line, 14);
    EXPECT_LE(replay.frame(screen).size(), step.budget) << step.what;
    expect_shows(replay, screen, step.what);
  }
}

TEST(RendererReplayed, FirstFramePaintsOverWhatTheTerminalShowed) {
  TextScreen screen = printing_screen();
  put(screen, 1, 1, "Hello", 10);
  put(screen, 25, 76, "end", 14);
  Replay replay;
  replay.terminal.feed("junk the repaint has to cover\r\n\033[7mmore junk");
  replay.frame(screen);
  expect_shows(replay, screen);
  // The erased cells have the blanks' own colours, grey on black, which a terminal gives
  // the cursor standing on one of them, not the text's.
  EXPECT_EQ(replay.terminal.cell(1, 6).foreground, 7);
  EXPECT_EQ(replay.terminal.cell(5, 5).foreground, 7);
}

TEST(RendererReplayed, EveryGlyphShows) {
  TextScreen screen = printing_screen();
  for (int code = 0; code < 256; ++code) {
    screen.at(1 + code / 64, 1 + code % 64) = {static_cast<std::uint8_t>(code), 7};
  }
  Replay replay;
  replay.frame(screen);
  expect_shows(replay, screen);
}

// The top-left cells only, and nothing wraps: had the last cell of the last row wrapped,
// row 1 would have scrolled away. Cells outside the terminal cost nothing.
TEST(RendererReplayed, SmallerTerminalClipsWithoutWrapping) {
  TextScreen screen = numbered_rows();
  for (int row = 1; row <= screen_rows; ++row) {
    put(screen, row, 1, std::string(80, static_cast<char>('A' + row)));
  }
  Replay replay({10, 30});
  replay.frame(screen);
  expect_shows(replay, screen);
  put(screen, 2, 31, "hidden");
  put(screen, 11, 1, "hidden");
  EXPECT_EQ(replay.frame(screen), "");
  // A scroll within the 10 visible rows of the window; the cursor beyond the terminal
  // stands in its last cell.
  scroll_window(screen, 2);
  put(screen, 10, 1, "new text at the bottom");
  screen.cursor_visible = true;
  screen.cursor_row = 24;
  screen.cursor_column = 60;
  replay.frame(screen);
  expect_shows(replay, screen);
  EXPECT_EQ(replay.terminal.cursor_row(), 10);
  EXPECT_EQ(replay.terminal.cursor_column(), 30);
}

// Random changes to a screen shown through `replay`, one kind of change per step.
class RandomChanges {
 public:
  void apply(TextScreen& screen, Replay& replay, int step) {
    constexpr Attribute attributes[] = {7, 7, 7, 10, 14, 0x84, 0x8F, 0, 0x1F, 9};
    const Attribute attribute = attributes[pick(0, 9)];
    switch (pick(0, 8)) {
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
      case 3: screen.cursor_visible = !screen.cursor_visible; break;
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
      case 7: {  // blanks over a stretch of a row, or to its end (an erased line)
        const int row = pick(1, 25);
        const int column = pick(1, 80);
        const int end = pick(0, 1) ? 80 : std::min(80, column + pick(0, 30));
        for (int erased = column; erased <= end; ++erased) {
          screen.at(row, erased) = {32, static_cast<Attribute>(attribute & 0x70)};
        }
        break;
      }
      default:  // now and then the terminal's contents lost behind the renderer's back
        if (pick(0, 9) == 0) {
          replay.terminal.feed("\033[H\033[2Jlost");
          replay.renderer.invalidate();
        }
        break;
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_{20240611};
};

// Frames of random changes, on terminals of several sizes, all shown correctly.
TEST(RendererReplayed, RandomFramesShowTheScreen) {
  RandomChanges changes;
  for (const TerminalSize size : {TerminalSize{25, 80}, TerminalSize{24, 80}, TerminalSize{30, 100},
                                  TerminalSize{12, 40}, TerminalSize{1, 5}}) {
    TextScreen screen = printing_screen();
    Replay replay(size);
    for (int step = 0; step < 400; ++step) {
      changes.apply(screen, replay, step);
      replay.frame(screen);
      expect_shows(replay, screen,
                   std::to_string(size.rows) + "x" + std::to_string(size.columns) + " step " +
                       std::to_string(step));
      if (HasFailure()) return;
    }
  }
}

#endif  // PLAXEN_HAVE_VTERM

}  // namespace
}  // namespace plaxen::renderer_test
