// The two stops in a real terminal: the report or "*Break*", the closing key wait, the
// end after a key.
#include <regex>

#include "plaxen_run.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

constexpr const char* closing_line = "Hit any key to return to system";
constexpr int report_colour = 7;  // the colour clear_screen left in the cells

testing::AssertionResult shows_closing_line(PlaxenRun& run, int row) {
  return run.wait_until(
      [row](const Emulator& s) { return s.row_text(row) == closing_line; },
      "the closing line on row " + std::to_string(row));
}

// det = 1E40 overflows: the report on row 14 in the cells' own colours, the closing line
// on row 16, and after a key the cursor on row 17.
TEST(Stop, OverflowReportsAndWaitsForAKey) {
  const std::vector<std::string> lines = {"1E20", "0", "0", "0", "1E20", "0"};
  const Scenario scenario{"overflow", lines, scenarios::dialogue_rows(lines), 13};
  PlaxenRun run;
  ASSERT_TRUE(run.answer_all(scenario));
  ASSERT_TRUE(shows_closing_line(run, 16));
  ASSERT_TRUE(run.wait_until_blocked());
  EXPECT_EQ(run.status().kind, JobStatus::Kind::running);

  const std::string report = run.screen().row_text(14);
  EXPECT_TRUE(std::regex_match(
      report, std::regex("Overflow in module PLAXEN   at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << report;
  std::vector<Row> rows = scenario.rows;
  rows.push_back({14, report, report_colour});
  rows.push_back({16, closing_line, report_colour});
  EXPECT_TRUE(shows_rows(run.screen(), rows));

  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  EXPECT_EQ(run.screen().cursor_row(), 17);
  EXPECT_EQ(run.screen().cursor_column(), 1);
  EXPECT_TRUE(shows_rows(run.screen(), rows));
  EXPECT_TRUE(terminal_given_back(run));
}

// Ctrl-C while "12" is typed at the third prompt: "*Break*" right after it, the closing
// line below, nothing of the second equation.
TEST(Stop, CtrlCWhileTypingBreaks) {
  PlaxenRun run;
  ASSERT_TRUE(run.answer(5, "a ", "1"));
  ASSERT_TRUE(run.answer(6, "b ", "1"));
  ASSERT_TRUE(run.wait_for_prompt(7, "c "));
  run.send("12" + std::string(ctrl_c));
  ASSERT_TRUE(shows_closing_line(run, 8));
  ASSERT_TRUE(run.wait_until_blocked());
  EXPECT_EQ(run.status().kind, JobStatus::Kind::running);

  std::vector<Row> rows = scenarios::first_equation_rows("1", "1", "12*Break*");
  rows.push_back({8, closing_line, report_colour});
  EXPECT_TRUE(shows_rows(run.screen(), rows, 7));
  EXPECT_EQ(run.screen().row_text(7), "c ? 12*Break*");
  for (int column = 1; column <= 13; ++column) {
    const CellView cell = run.screen().cell(7, column);
    EXPECT_EQ(cell.foreground, column <= 6 ? 11 : report_colour) << "column " << column;
    EXPECT_EQ(cell.background, 0) << "column " << column;
  }

  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  EXPECT_EQ(run.screen().cursor_row(), 9);
  EXPECT_EQ(run.screen().cursor_column(), 1);
  EXPECT_TRUE(terminal_given_back(run));
}

}  // namespace
}  // namespace e2e
