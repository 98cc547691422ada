// The display pipeline every backend shows the screen through: the view of the screen for
// a display smaller than it, the shell's row after the last frame, the rows a cell
// display is given, and a small VT display replayed in a terminal emulator.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "platform/vt/vt_display.h"
#include "renderer_fixture.h"

namespace plaxen {
namespace {

// Every cell names its place: the code its row ('A' for row 1), the attribute its column.
TextScreen marked_screen() {
  TextScreen screen;
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      screen.at(row, column) = {static_cast<std::uint8_t>('A' + row - 1),
                                static_cast<Attribute>(column)};
    }
  }
  return screen;
}

// The view shows the screen's rows from `top` and columns from `left`, `rows` x `columns`
// of them at its top left, the notice in black on white on `notice_row` (0: none), and
// every other cell blank on black.
testing::AssertionResult shows_part(const TextScreen& view, TerminalSize size, int top, int left,
                                    int rows, int columns, int notice_row) {
  const std::string notice = ScreenView::notice(size);
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      Cell expected{32, 0};
      if (row <= rows && column <= columns) {
        expected = {static_cast<std::uint8_t>('A' + top + row - 2),
                    static_cast<Attribute>(left + column - 1)};
      } else if (row == notice_row && column <= columns) {
        const auto index = static_cast<std::size_t>(column - 1);
        expected = {static_cast<std::uint8_t>(index < notice.size() ? notice[index] : ' '), 0x70};
      }
      const Cell shown = view.at(row, column);
      if (shown != expected) {
        return testing::AssertionFailure()
               << "cell " << row << "," << column << ": code " << int{shown.code} << " attribute "
               << int{shown.attribute} << ", expected " << int{expected.code} << " attribute "
               << int{expected.attribute};
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(ScreenView, ShowsThePartAroundTheCursorAndTheNotice) {
  struct Case {
    const char* name;
    TerminalSize size;
    int cursor_row, cursor_column;
    ScreenView::Notice notice;
    int top, left, rows, columns, notice_row;  // what the view shows
    int view_row, view_column;                 // the cursor in the view
  };
  constexpr auto shown = ScreenView::Notice::shown;
  constexpr auto erased = ScreenView::Notice::erased;
  const Case cases[] = {
      {"60x20, cursor near the top left", {20, 60}, 5, 5, shown, 1, 1, 19, 60, 20, 5, 5},
      {"60x20, cursor below the rows that fit", {20, 60}, 23, 5, shown, 5, 1, 19, 60, 20, 19, 5},
      {"60x20, cursor in column 81", {20, 60}, 1, 81, shown, 1, 21, 19, 60, 20, 1, 60},
      {"60x20, the notice erased", {20, 60}, 23, 5, erased, 5, 1, 19, 60, 0, 19, 5},
      {"wide but short: 80 columns", {20, 100}, 25, 80, shown, 7, 1, 19, 80, 20, 19, 80},
      {"narrow but tall: the notice on row 25", {30, 60}, 25, 1, shown, 2, 1, 24, 60, 25, 24, 1},
      {"a notice cut to 10 columns", {20, 10}, 2, 15, shown, 1, 6, 19, 10, 20, 2, 10},
      {"one row: the cursor's alone, no notice", {1, 80}, 7, 3, shown, 7, 1, 1, 80, 0, 1, 3},
  };
  for (const Case& c : cases) {
    TextScreen screen = marked_screen();
    screen.cursor_row = static_cast<std::uint8_t>(c.cursor_row);
    screen.cursor_column = static_cast<std::uint8_t>(c.cursor_column);
    ScreenView view;
    const TextScreen& part = view.of(screen, c.size, c.notice);
    EXPECT_TRUE(shows_part(part, c.size, c.top, c.left, c.rows, c.columns, c.notice_row)) << c.name;
    EXPECT_EQ(part.cursor_row, c.view_row) << c.name;
    EXPECT_EQ(part.cursor_column, c.view_column) << c.name;
  }
}

TEST(ScreenView, LargeEnoughIsTheScreenItself) {
  const TextScreen screen = marked_screen();
  for (const TerminalSize size : {TerminalSize{25, 80}, TerminalSize{40, 132}}) {
    ScreenView view;
    EXPECT_EQ(&view.of(screen, size), &screen) << size.rows << "x" << size.columns;
  }
}

// The rows move only as far as the cursor needs: back up by as many rows as it went above
// the part, never to the top at once. The columns start as far left as the cursor allows:
// after a line that ran past the part's right edge, the next prompt at column 1 is in sight.
TEST(ScreenView, FollowsTheCursorRowsByTheLeastMoveColumnsFromTheLeft) {
  const TerminalSize size{10, 40};  // 9 rows and 40 columns of the screen
  struct Step {
    int cursor_row, cursor_column;
    int top, left;
  };
  const Step steps[] = {
      {5, 5, 1, 1},  {12, 5, 4, 1}, {10, 45, 4, 6}, {10, 44, 4, 5},
      {11, 5, 4, 1}, {6, 30, 4, 1}, {2, 3, 2, 1},   {25, 81, 17, 41},
  };
  TextScreen screen = marked_screen();
  ScreenView view;
  for (const Step& step : steps) {
    screen.cursor_row = static_cast<std::uint8_t>(step.cursor_row);
    screen.cursor_column = static_cast<std::uint8_t>(step.cursor_column);
    const std::string context =
        "cursor " + std::to_string(step.cursor_row) + "," + std::to_string(step.cursor_column);
    EXPECT_TRUE(shows_part(view.of(screen, size), size, step.top, step.left, 9, 40, 10)) << context;
  }
}

TEST(ShellRow, BelowTheLastRowThatHoldsAnything) {
  struct Case {
    const char* name;
    std::vector<int> rows_with_text;
    int cursor_row, cursor_column;
    TerminalSize size;
    int shell;
  };
  const Case cases[] = {
      {"the standard run: the cursor's own row", {1, 4, 14, 15}, 16, 1, {}, 16},
      {"after retries the result is below the cursor", {1, 15, 16, 19, 21}, 16, 1, {}, 22},
      {"blank rows above the cursor are used", {1, 2, 3}, 16, 1, {}, 4},
      {"inside the last row", {1, 6}, 6, 9, {}, 7},
      {"a blank screen: the first row", {}, 12, 5, {}, 1},
      {"the last row full: past the bottom", {3, 25}, 25, 2, {}, 26},
      {"a taller display: the row below the screen", {3, 25}, 25, 2, {30, 80}, 26},
      {"a short display: one past its last row", {3, 20}, 20, 2, {20, 60}, 21},
  };
  for (const Case& c : cases) {
    TextScreen view;
    for (const int row : c.rows_with_text) view.at(row, 80).code = 'x';
    view.at(c.cursor_row, 1).code = 255;  // blank, as 0 and 32 are
    view.cursor_row = static_cast<std::uint8_t>(c.cursor_row);
    view.cursor_column = static_cast<std::uint8_t>(c.cursor_column);
    EXPECT_EQ(shell_row(view, c.size), c.shell) << c.name;
  }
}

TEST(CellFront, FramesWriteTheRowsFromTheFirstToTheLastChange) {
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

// What a cell display is told, in order, as text.
class RecordingSink final : public CellSink {
 public:
  void clear() override { calls.emplace_back("clear"); }
  void write_rows(const TextScreen& view, int first, int last) override {
    calls.push_back("rows " + std::to_string(first) + "-" + std::to_string(last));
    last_view = view;
  }
  void place_cursor(const DisplayCursor& cursor) override {
    calls.push_back("cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) +
                    (cursor.shape == CursorShape::underline ? " underline" : " half block") +
                    (cursor.visible ? "" : " hidden"));
  }
  void end(int row) override { calls.push_back("end " + std::to_string(row)); }

  std::vector<std::string> taken() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  TextScreen last_view;
};

using Calls = std::vector<std::string>;

TEST(CellDisplay, WritesTheChangedRowsOfTheViewThenTheCursor) {
  RecordingSink sink;
  CellDisplay display(sink, {25, 80});
  TextScreen screen;
  screen.at(1, 30).code = 'T';
  screen.cursor_row = 5;
  screen.cursor_column = 81;
  display.show(screen);
  EXPECT_EQ(sink.taken(), (Calls{"clear", "rows 1-25", "cursor 5,80 underline"}));
  screen.at(7, 40).code = '1';
  screen.cursor_visible = false;
  screen.cursor_shape = CursorShape::half_block;
  display.show(screen);
  EXPECT_EQ(sink.taken(), (Calls{"rows 7-7", "cursor 5,80 half block hidden"}));

  // A new size repaints the last screen, seen through the view: the display's 20 rows
  // only, the notice on the last.
  display.resize({20, 60});
  display.repaint();
  EXPECT_EQ(sink.taken(), (Calls{"clear", "rows 1-20", "cursor 5,60 half block hidden"}));
  EXPECT_EQ(sink.last_view.at(20, 1).code, 'N');
  EXPECT_TRUE(display.showing());

  // The end: the notice erased, the shell below the last row that holds anything.
  display.finish(screen);
  EXPECT_EQ(sink.taken(), (Calls{"rows 20-20", "end 8"}));
  EXPECT_EQ(sink.last_view.at(20, 1).code, 32);
  EXPECT_FALSE(display.showing());
  display.repaint();
  EXPECT_EQ(sink.taken(), Calls{}) << "nothing shown after the end";
}

// The rows written since the last frame stay in sight when they fit with the cursor: on
// 60x20 (19 rows of the screen) the result line that retries pushed down to row 20, while
// the march's cursor is back on row 16 when the next frame comes.
TEST(CellDisplay, RowsWrittenBelowThePartComeInSightWithTheCursor) {
  RecordingSink sink;
  CellDisplay display(sink, {20, 60});
  TextScreen screen = marked_screen();
  screen.cursor_row = 18;  // the last prompt
  display.show(screen);
  EXPECT_EQ(sink.last_view.at(1, 1).code, 'A') << "rows 1 to 19";
  screen.at(20, 1).code = 'R';  // the result line
  screen.cursor_row = 16;
  display.show(screen);
  EXPECT_EQ(sink.last_view.at(1, 1).code, 'B') << "rows 2 to 20";
  EXPECT_EQ(sink.last_view.at(19, 1).code, 'R');
  // A row written that cannot be in sight with the cursor moves nothing (the key line on
  // row 25 while a line is typed on row 5).
  screen.at(25, 1).code = 'K';
  screen.cursor_row = 5;
  display.show(screen);
  EXPECT_EQ(sink.last_view.at(1, 1).code, 'B') << "rows 2 to 20";
  // The end takes the rows written since the last frame too.
  screen.at(24, 1).code = 'H';
  screen.cursor_row = 16;
  display.finish(screen);
  EXPECT_EQ(sink.last_view.at(1, 1).code, 'F') << "rows 6 to 24";
}

#if PLAXEN_HAVE_VTERM
// A VT display of 60x20 (a terminal, or a Windows console in VT mode): the view with the
// notice while the run goes on; at the end the notice erased and the shell's line below
// the last words, even where the cursor stood above them.
TEST(VtDisplay, SmallDisplayShowsTheViewAndErasesTheNoticeAtTheEnd) {
  e2e::Emulator terminal(20, 60);
  VtDisplay display([&terminal](std::string_view bytes) { terminal.feed(bytes); }, true, {20, 60});
  TextScreen screen = renderer_test::printing_screen();
  renderer_test::put(screen, 5, 1, "a ? " + std::string(70, '7'), 11);
  screen.cursor_visible = true;
  screen.cursor_row = 5;
  screen.cursor_column = 75;
  display.show(screen);
  EXPECT_EQ(terminal.row_text(5), std::string(59, '7')) << "screen columns 16 to 75";
  EXPECT_EQ(terminal.row_text(20), "Needs 80x25, this terminal is 60x20");
  EXPECT_EQ(terminal.cursor_column(), 60);

  renderer_test::put(screen, 7, 1, "Hit any key to return to system", 7);
  screen.cursor_row = 4;
  screen.cursor_column = 1;
  display.finish(screen);
  EXPECT_EQ(terminal.row_text(20), "");
  EXPECT_EQ(terminal.cursor_row(), 8);
  EXPECT_EQ(terminal.cursor_column(), 1);
  EXPECT_TRUE(terminal.cursor_visible());
}
#endif

}  // namespace
}  // namespace plaxen
