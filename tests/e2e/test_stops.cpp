// The two stops in a real terminal: the report or "*Break*", the closing key wait, the
// end after a key.
#include <regex>

#include "plaxen_run.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

using scenarios::closing_line;
using scenarios::report_colour;

testing::AssertionResult shows_closing_line(PlaxenRun& run, int row) {
  return run.wait_until([row](const Emulator& s) { return s.row_text(row) == closing_line; },
                        "the closing line on row " + std::to_string(row));
}

// det = 1E40 overflows: the report on row 14 in the cells' own colours, the closing line
// on row 16, and after a key the cursor on row 17.
TEST(Stop, OverflowReportsAndWaitsForAKey) {
  const Scenario scenario = scenarios::overflow();
  PlaxenRun run;
  ASSERT_TRUE(run.answer_all(scenario));
  ASSERT_TRUE(shows_closing_line(run, scenarios::overflow_closing_row));
  ASSERT_TRUE(run.wait_until_blocked());
  EXPECT_EQ(run.status().kind, JobStatus::Kind::running);

  const std::string report = run.screen().row_text(scenarios::overflow_report_row);
  EXPECT_TRUE(std::regex_match(report, std::regex(scenarios::overflow_report))) << report;
  std::vector<Row> rows = scenario.rows;
  rows.push_back({scenarios::overflow_report_row, report, report_colour});
  rows.push_back({scenarios::overflow_closing_row, closing_line, report_colour});
  EXPECT_TRUE(shows_rows(run.screen(), rows));

  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  EXPECT_EQ(run.screen().cursor_row(), scenarios::overflow_closing_row + 1);
  EXPECT_EQ(run.screen().cursor_column(), 1);
  EXPECT_TRUE(shows_rows(run.screen(), rows));
  EXPECT_TRUE(terminal_given_back(run));
}

// Ctrl-C while "12" is typed at the third prompt: "*Break*" right after it, the closing
// line below, nothing of the second equation.
TEST(Stop, CtrlCWhileTypingBreaks) {
  const Scenario scenario = scenarios::break_while_typing();
  PlaxenRun run;
  ASSERT_TRUE(run.answer(5, "a ", scenario.lines[0]));
  ASSERT_TRUE(run.answer(6, "b ", scenario.lines[1]));
  ASSERT_TRUE(run.wait_for_prompt(7, "c "));
  run.send(scenario.lines[2] + std::string(ctrl_c));
  ASSERT_TRUE(shows_closing_line(run, 8));
  ASSERT_TRUE(run.wait_until_blocked());
  EXPECT_EQ(run.status().kind, JobStatus::Kind::running);

  EXPECT_TRUE(shows_rows(run.screen(), scenario.rows, 7));
  EXPECT_EQ(run.screen().row_text(7), "c ? 12*Break*");
  for (int column = 1; column <= 13; ++column) {
    const CellView cell = run.screen().cell(7, column);
    EXPECT_EQ(cell.foreground, column <= 6 ? 11 : report_colour) << "column " << column;
    EXPECT_EQ(cell.background, 0) << "column " << column;
  }

  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  EXPECT_EQ(run.screen().cursor_row(), scenario.end_row);
  EXPECT_EQ(run.screen().cursor_column(), 1);
  EXPECT_TRUE(terminal_given_back(run));
}

}  // namespace
}  // namespace e2e
