// The cell API's pieces of the Windows console platform: cells as the console stores them,
// the rows a frame writes, and the cursor sizes of the two shapes.
#include <gtest/gtest.h>

#include "platform/windows/cells.h"

namespace plaxen::windows {
namespace {

TEST(ConsoleCells, GlyphInUtf16AndTheAttributeByteWithoutBlink) {
  struct Case {
    Cell cell;
    ConsoleCell console;
  };
  const Case cases[] = {
      {{'A', 0x07}, {u'A', 0x07}},
      {{3, 0x1E}, {u'\u2665', 0x1E}},        // the heart, yellow on blue
      {{0xDB, 0x4F}, {u'\u2588', 0x4F}},     // full block, bright white on red
      {{0xFA, 0x8C}, {u'\u00B7', 0x0C}},     // blinking bright red: shown steady
      {{0, 0xF0}, {u'\u2007', 0x70}},        // code 0 with blink on a grey background
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console_cell(c.cell), c.console) << "code " << int{c.cell.code};
  }
}

TEST(ConsoleCells, FramesWriteTheRowsFromTheFirstToTheLastChange) {
  CellFront front;
  TextScreen screen;
  EXPECT_EQ(front.changed_rows(screen), (CellFront::Rows{1, 25})) << "first frame: everything";
  EXPECT_EQ(front.changed_rows(screen), std::nullopt) << "nothing changed";
  screen.at(5, 80).code = 'x';
  screen.at(9, 1).attribute = 0x1F;
  EXPECT_EQ(front.changed_rows(screen), (CellFront::Rows{5, 9}));
  screen.cursor_row = 20;  // the cursor is no cell
  EXPECT_EQ(front.changed_rows(screen), std::nullopt);
  screen.at(25, 3).code = '1';
  EXPECT_EQ(front.changed_rows(screen), (CellFront::Rows{25, 25}));
  front.invalidate();
  EXPECT_EQ(front.changed_rows(screen), (CellFront::Rows{1, 25}));
}

TEST(ConsoleCells, ShellStartsOnTheFirstBlankRowAtOrBelowTheCursor) {
  TextScreen screen;
  for (int column = 1; column <= 10; ++column) screen.at(15, column).code = 3;  // hearts
  screen.at(16, 1).code = 255;  // blank, as 0 and 32 are
  struct Case {
    const char* name;
    int row, column, window_rows, shell;
  };
  const Case cases[] = {
      {"at column 1 of a blank row: that row", 16, 1, 25, 16},
      {"inside the hearts' row: the next blank row", 15, 5, 25, 16},
      {"at column 1 of the hearts' row: below it", 15, 1, 25, 16},
      {"after text on a blank-looking row: the row below", 16, 3, 25, 17},
      {"on the last row of a 25-row window: it must scroll", 25, 2, 25, 26},
      {"a taller window: the blank row below the screen", 25, 2, 30, 26},
  };
  for (const Case& c : cases) {
    screen.cursor_row = static_cast<std::uint8_t>(c.row);
    screen.cursor_column = static_cast<std::uint8_t>(c.column);
    EXPECT_EQ(shell_row(screen, c.window_rows), c.shell) << c.name;
  }
  for (int row = 17; row <= 25; ++row) screen.at(row, 80).code = 'x';
  screen.cursor_row = 16;
  screen.cursor_column = 2;
  EXPECT_EQ(shell_row(screen, 25), 26) << "every row below full";
}

TEST(ConsoleCells, CursorSizesDrawOneScanLineOrTheLowerHalf) {
  // The console draws height * percent / 100 scan lines.
  for (int height = 1; height <= 100; ++height) {
    const std::uint32_t underline = cursor_size_percent(CursorShape::underline, height);
    EXPECT_EQ(static_cast<std::uint32_t>(height) * underline / 100, 1u) << "height " << height;
    EXPECT_GE(underline, 1u);
    EXPECT_LE(underline, 100u);
  }
  EXPECT_EQ(cursor_size_percent(CursorShape::half_block, 16), 50u);
}

}  // namespace
}  // namespace plaxen::windows
