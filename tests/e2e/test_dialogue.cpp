// Whole runs of the dialogue in a real terminal: the rows and colours it leaves, the
// typed lines as they wrap and scroll, and the cursor while a line is typed.
#include <algorithm>

#include "plaxen_run.h"

namespace plaxen::scenarios {
// Test names and failure messages show a scenario by its name.
static void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }
}  // namespace plaxen::scenarios

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

// A run from the first prompt to the end of the march, then the screen it leaves.
void run_to_end(PlaxenRun& run, const Scenario& scenario) {
  ASSERT_TRUE(run.answer_all(scenario));
  expect_orderly_end(run, scenario.rows);
}

// The dialogue's three outcomes as the shared scenarios lay them out.
class Dialogue : public testing::TestWithParam<Scenario> {};

TEST_P(Dialogue, LeavesItsRowsAndTheFarewell) {
  PlaxenRun run;
  run_to_end(run, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Dialogue,
                         testing::Values(scenarios::standard_run(), scenarios::no_solution(),
                                         scenarios::retries()),
                         [](const testing::TestParamInfo<Scenario>& param_info) {
                           std::string name = param_info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A line of 81 characters wraps onto the next row; Backspace goes back over the row
// boundary; a line that ends in column 80 leaves the row after it empty and pushes the
// later rows down by one.
TEST(LongLine, WrapsAndBackspaceCrossesTheRowBoundary) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  run.send(std::string(80, '0') + "1");
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.row_text(5) == "a ? " + std::string(76, '0') && s.row_text(6) == "00001" &&
               s.cursor_row() == 6 && s.cursor_column() == 6 && s.cursor_visible();
      },
      "81 characters over rows 5 and 6"));
  std::string six_backspaces;
  for (int i = 0; i < 6; ++i) six_backspaces += backspace;
  run.send(six_backspaces);
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.row_text(5) == "a ? " + std::string(75, '0') && s.row_text(6).empty() &&
               s.cursor_row() == 5 && s.cursor_column() == 80;
      },
      "the cursor back in column 80 of row 5"));
  run.send("1" + std::string(enter));

  // The rest of the no-solution run, one row further down from row 6 on.
  Scenario pushed = scenarios::no_solution();
  for (Row& row : pushed.rows) {
    if (row.row == 5) row.text = "a ? " + std::string(75, '0') + "1";
    if (row.row >= 6) ++row.row;
  }
  ASSERT_TRUE(run.answer_all(after_first_line(pushed)));
  ASSERT_TRUE(run.wait_for_march_end());
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_TRUE(shows_rows(run.screen(), pushed.rows, farewell_row));
  EXPECT_TRUE(shows_farewell(run.screen()));
}

// Ten rejected lines at the first prompt take three rows each, so the print window
// scrolls: the title goes off the top, the prompts stay on row 24, row 25 is untouched.
TEST(PrintWindow, ScrollsUnderManyRetries) {
  constexpr int retries = 10;
  constexpr int window_bottom = 24;
  // The rows as if the screen had no end: the retries, then the standard run pushed down.
  const Scenario standard = scenarios::standard_run();
  Scenario unbounded{"scrolling", {}, {standard.rows[0], standard.rows[1]}, 0};
  for (int i = 0; i < retries; ++i) {
    unbounded.lines.push_back("x");
    unbounded.rows.push_back({5 + 3 * i, "a ? x", 11});
    unbounded.rows.push_back({7 + 3 * i, "Redo from start", 11});
  }
  unbounded.lines.insert(unbounded.lines.end(), standard.lines.begin(), standard.lines.end());
  for (Row row : standard.rows) {
    row.row += 3 * retries;
    if (row.row >= 5 + 3 * retries) unbounded.rows.push_back(row);
  }
  unbounded.end_row = standard.end_row + 3 * retries;

  Scenario typed = unbounded;  // each prompt is written on row 24 at the latest
  for (Row& row : typed.rows) row.row = std::min(row.row, window_bottom);
  PlaxenRun run;
  std::vector<Row> visible;
  for (Row row : unbounded.rows) {
    row.row -= unbounded.end_row - window_bottom;
    if (row.row >= 1) visible.push_back(row);
  }
  ASSERT_TRUE(run.answer_all(typed));
  ASSERT_TRUE(run.wait_for_march_end(shell_row_after_march(visible)));
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_TRUE(shows_rows(run.screen(), visible, farewell_row));
  EXPECT_TRUE(shows_farewell(run.screen()));
}

// While a line waits for a key the cursor is shown: an underline in overwrite mode, a
// block in insert mode (the Insert key switches over).
TEST(Cursor, UnderlineWhileTypingBlockInInsertMode) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  EXPECT_EQ(run.screen().cursor_shape(), CursorShape::underline);
  run.send(insert_key);
  EXPECT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.cursor_visible() && s.cursor_shape() == CursorShape::block;
      },
      "a block cursor in insert mode"));
  run.send(std::string(insert_key) + "7");
  EXPECT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.row_text(5) == "a ? 7" && s.cursor_column() == 6 && s.cursor_visible() &&
               s.cursor_shape() == CursorShape::underline;
      },
      "the underline cursor after the typed 7"));
}

}  // namespace
}  // namespace e2e
