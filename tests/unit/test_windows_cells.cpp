// The cell API's pieces of the Windows platform: cells as the console stores them
// and the cursor sizes of the two shapes.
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
      {{3, 0x1E}, {u'\u2665', 0x1E}},     // the heart, yellow on blue
      {{0xDB, 0x4F}, {u'\u2588', 0x4F}},  // full block, bright white on red
      {{0xFA, 0x8C}, {u'\u00B7', 0x0C}},  // blinking bright red: shown steady
      {{0, 0xF0}, {u'\u2007', 0x70}},     // code 0 with blink on a grey background
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console_cell(c.cell), c.console) << "code " << int{c.cell.code};
  }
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
