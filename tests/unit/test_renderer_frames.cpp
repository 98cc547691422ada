// The renderer's whole-terminal frames, replayed in a terminal emulator: larger terminals,
// the end of the run, erasing, scrolling by bytes and full repaints.
#include <gtest/gtest.h>

#include <string>

#include "renderer_fixture.h"

#if PLAXEN_HAVE_VTERM
namespace plaxen::renderer_test {
namespace {

TEST(RendererReplayed, LargerTerminalShowsTheScreenTopLeft) {
  // Taller, wider, both: the screen's cells are erased in black, the rest of the terminal
  // blank in its own colours, so that nothing of the earlier contents stays beside it.
  for (const TerminalSize size :
       {TerminalSize{40, 80}, TerminalSize{25, 120}, TerminalSize{40, 120}}) {
    const std::string context = std::to_string(size.rows) + "x" + std::to_string(size.columns);
    TextScreen screen = numbered_rows();
    Replay replay(size);
    for (int row = 1; row <= size.rows; ++row) {
      replay.terminal.feed("\033[" + std::to_string(row) + "H\033[44m" +
                           std::string(size.columns, 'j'));
    }
    const std::string bytes = replay.frame(screen);
    expect_shows(replay, screen, context);
    for (int row = 1; row <= size.rows; ++row) {
      for (int column = row <= 25 ? 81 : 1; column <= size.columns; ++column) {
        const e2e::CellView shown = replay.terminal.cell(row, column);
        ASSERT_TRUE(shown.text == " " && shown.background == -1)
            << context << " cell " << row << "," << column;
      }
    }
    // The erase outside the screen costs at most a few bytes a row.
    EXPECT_LE(bytes.size(), Renderer(true, {}).frame(screen).size() + 25 * 7) << context;
  }
}

// A terminal shows its cursor in the foreground of the cell under it: after the run, the
// blank rows the shell starts on are erased in grey on black, so that its cursor is not
// in the colour of the screen's first erase (that of most blanks, here green). From the
// shell's row to the bottom; every cell keeps its look.
TEST(RendererReplayed, FinishLeavesTheShellRowsGreyOnBlack) {
  for (const int shell_row : {16, 21}) {
    const std::string context = "shell on row " + std::to_string(shell_row);
    TextScreen screen = printing_screen();
    for (Cell& cell : screen.cells) cell.attribute = 0x0A;  // as after a clear in green
    put(screen, 1, 1, "TITLE", 0x0A);
    put(screen, 15, 24, "bye", 0x84);
    if (shell_row == 21) put(screen, 20, 1, "text", 0x0E);
    screen.cursor_row = 16;
    screen.cursor_column = 1;
    Replay replay;
    replay.frame(screen);
    replay.terminal.feed(replay.renderer.finish(screen, shell_row));
    TextScreen left = screen;  // as the shell finds it: the cursor shown, the terminal's block
    left.cursor_visible = true;
    left.cursor_shape = CursorShape::half_block;
    left.cursor_row = static_cast<std::uint8_t>(shell_row);
    expect_shows(replay, left, context);
    for (int row = 16; row <= screen_rows; ++row) {
      const int foreground = replay.terminal.cell(row, 80).foreground;
      if (row >= shell_row) {
        EXPECT_EQ(foreground, 7) << context << " row " << row;
      } else {
        EXPECT_NE(foreground, 7) << context << " row " << row;
      }
    }
    EXPECT_TRUE(replay.terminal.pen().is_default()) << context;
  }
}

// On a terminal larger than the screen the shell's row is erased only within the screen:
// the cells beside and below it keep the terminal's own colours.
TEST(RendererReplayed, FinishOnALargerTerminalKeepsItsOwnColoursBesideTheScreen) {
  for (const TerminalSize size :
       {TerminalSize{40, 80}, TerminalSize{25, 120}, TerminalSize{40, 120}}) {
    const std::string context = std::to_string(size.rows) + "x" + std::to_string(size.columns);
    TextScreen screen = printing_screen();
    put(screen, 1, 1, "TITLE", 0x0A);
    screen.cursor_row = 16;
    screen.cursor_column = 1;
    Replay replay(size);
    replay.frame(screen);
    replay.terminal.feed(replay.renderer.finish(screen, 16));
    EXPECT_EQ(replay.terminal.cell(16, 80).foreground, 7) << context;
    EXPECT_EQ(replay.terminal.cell(16, 80).background, 0) << context;
    for (int row = 1; row <= size.rows; ++row) {
      for (int column = row <= 25 ? 81 : 1; column <= size.columns; ++column) {
        ASSERT_EQ(replay.terminal.cell(row, column).background, -1)
            << context << " cell " << row << "," << column;
      }
    }
  }
}

// Rows of numbered lines, whose scroll changes one digit on every row: scrolling and
// writing the new line takes fewer bytes than rewriting 24 scattered digits.
TEST(RendererReplayed, ScrollOrRewriteByBytes) {
  TextScreen screen = printing_screen();
  const auto line = [](int number) {
    return "line " + std::to_string(number % 10) + " of the output";
  };
  for (int row = 1; row <= 24; ++row) put(screen, row, 1, line(row));
  Replay replay;
  replay.frame(screen);
  scroll_window(screen, 1);
  put(screen, 24, 1, line(25));
  const std::string bytes = replay.frame(screen);
  expect_shows(replay, screen);
  EXPECT_LE(bytes.size(), 30u) << testing::PrintToString(bytes);
}

// The line editor's Esc: the typed text goes at once, by EL to the end of the terminal's
// row, or by ECH on a wider terminal, whose cells beside the screen keep their colours.
TEST(RendererReplayed, ErasedLineIsOneErase) {
  for (const TerminalSize size : {TerminalSize{25, 80}, TerminalSize{30, 100}}) {
    const std::string context = std::to_string(size.columns) + " columns";
    TextScreen screen = printing_screen();
    put(screen, 5, 1, "a ? " + std::string(70, '7'), 11);
    screen.cursor_visible = true;
    screen.cursor_row = 5;
    screen.cursor_column = 75;
    Replay replay(size);
    replay.frame(screen);
    put(screen, 5, 5, std::string(70, ' '), 11);
    screen.cursor_column = 5;
    const std::string bytes = replay.frame(screen);
    expect_shows(replay, screen, context);
    EXPECT_LE(bytes.size(), 12u) << context << " " << testing::PrintToString(bytes);
    if (size.columns > 80) {
      EXPECT_EQ(replay.terminal.cell(5, 81).background, -1) << context;
    }
  }
}

TEST(RendererReplayed, InvalidateAndResizeRepaintEverything) {
  TextScreen screen = numbered_rows();
  Replay replay;
  replay.frame(screen);
  // The contents are lost (the terminal was reset while the program was stopped).
  replay.terminal.feed("\033[2J\033[5;10r\033[?7h\033[1;4mjunk");
  replay.renderer.invalidate();
  replay.frame(screen);
  expect_shows(replay, screen, "invalidated");
  replay.resize({20, 60});
  replay.frame(screen);
  expect_shows(replay, screen, "resized");
}

}  // namespace
}  // namespace plaxen::renderer_test
#endif  // PLAXEN_HAVE_VTERM
