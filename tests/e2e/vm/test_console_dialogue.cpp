// plaxen on the Linux console of a virtual PC, as the kernel's console driver shows it:
// the dialogue's runs cell for cell (characters and VGA attributes, the farewell's blink
// bit), the two stops with their key waits, and the console given back at the end.
#include <regex>
#include <thread>

#include "console_run.h"

namespace plaxen::scenarios {
// A scenario in a test's name and messages: its name.
inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }
}  // namespace plaxen::scenarios

namespace vm {
namespace {

namespace scenarios = plaxen::scenarios;
using scenarios::closing_line;
using scenarios::report_colour;

// The console's own cursor, an underline, which the program gives back at its end.
constexpr CursorScanLines underline{0x0d, 0x0e, false};
// The march takes a few seconds, a loaded machine's emulation longer.
constexpr std::chrono::seconds end_timeout = 120s;

// The shell that follows plaxen on tty1 shows its prompt ("$ ") at column 1 of `row`.
testing::AssertionResult shows_shell_prompt(ConsoleMachine& machine, int row) {
  return wait_until(
      machine,
      [row](const ConsoleScreen& s) {
        return s.row_text(row) == "$" && s.cursor_row() == row && s.cursor_column() == 3;
      },
      "the shell's prompt at column 1 of row " + std::to_string(row));
}

// The program has ended with status 0, the shell's prompt stands on `shell_row` in the
// console's plain grey, and the screen above it is `expected`; the terminal's settings
// and the console's cursor are as they were before the run.
void expect_end(ConsoleMachine& machine, ExpectedScreen expected, int shell_row) {
  ASSERT_TRUE(wait_for_status(machine, "ended 0", end_timeout));
  ASSERT_TRUE(shows_shell_prompt(machine, shell_row));
  const std::optional<ConsoleScreen> screen = machine.screen();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(expected.with_row({shell_row, "$", 7}).shown_by(*screen));
  const auto [before, after] = machine.settings();
  EXPECT_EQ(after, before);
  EXPECT_EQ(machine.cursor_scan_lines(), underline);
}

// The console wraps long lines again (DECAWM, which the program turns off while it runs):
// a line typed at the prompt on `row`, echoed by the terminal, goes on at column 1 of the
// row below.
void expect_autowrap_back(ConsoleMachine& machine, int row) {
  type(machine, std::string(80, 'x'));
  EXPECT_TRUE(wait_until(
      machine,
      [row](const ConsoleScreen& s) {
        return s.row_text(row) == "$ " + std::string(78, 'x') && s.row_text(row + 1) == "xx" &&
               s.cursor_row() == row + 1 && s.cursor_column() == 3;
      },
      "the typed line wrapped onto row " + std::to_string(row + 1)));
}

class Dialogue : public ConsoleTest, public testing::WithParamInterface<Scenario> {};

// Each shared run typed with the keyboard: every cell as the scenario and the farewell
// expect it, the shell's prompt below.
TEST_P(Dialogue, CellForCell) {
  const Scenario& scenario = GetParam();
  ASSERT_TRUE(answer_all(machine_, scenario));
  expect_end(machine_, ExpectedScreen(scenario.rows).with_farewell(),
             scenarios::shell_row_after_march(scenario.rows));
}

INSTANTIATE_TEST_SUITE_P(Runs, Dialogue,
                         testing::Values(scenarios::standard_run(), scenarios::retries()),
                         [](const testing::TestParamInfo<Scenario>& run) {
                           return run.index == 0 ? "Standard" : "Retries";
                         });

// The closing line on `row`, and the program still waiting a moment later; then a key,
// pressed until the program takes it, ends the run (one typed before the wait began may
// be thrown away as typed ahead).
void expect_key_wait(ConsoleMachine& machine, int row) {
  ASSERT_TRUE(wait_until(
      machine, [row](const ConsoleScreen& s) { return s.row_text(row) == closing_line; },
      "the closing line on row " + std::to_string(row)));
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(machine.status(), "running");
  for (int attempt = 0; attempt < 10 && machine.status() == "running"; ++attempt) {
    machine.press("k");
    std::this_thread::sleep_for(1s);
  }
}

// det = 1E40 overflows: the report on row 14, the closing line on row 16, both in the
// cleared screen's grey, and after a key the shell on row 17.
TEST_F(ConsoleTest, OverflowReportsAndWaitsForAKey) {
  const Scenario scenario = scenarios::overflow();
  ASSERT_TRUE(answer_all(machine_, scenario));
  expect_key_wait(machine_, scenarios::overflow_closing_row);
  const std::optional<ConsoleScreen> screen = machine_.screen();
  ASSERT_TRUE(screen);
  const std::string report = screen->row_text(scenarios::overflow_report_row);
  EXPECT_TRUE(std::regex_match(report, std::regex(scenarios::overflow_report))) << report;
  ExpectedScreen expected(scenario.rows);
  expected.with_row({scenarios::overflow_report_row, report, report_colour})
      .with_row({scenarios::overflow_closing_row, closing_line, report_colour});
  expect_end(machine_, expected, scenarios::overflow_closing_row + 1);
}

// Ctrl-C while "12" is typed at the third prompt: "*Break*" right after it in grey, the
// closing line below, and after a key the shell on the next row.
TEST_F(ConsoleTest, CtrlCBreaksAndWaitsForAKey) {
  const Scenario scenario = scenarios::break_while_typing();
  ASSERT_TRUE(answer(machine_, 5, "a ", scenario.lines[0]));
  ASSERT_TRUE(answer(machine_, 6, "b ", scenario.lines[1]));
  ASSERT_TRUE(wait_for_prompt(machine_, 7, "c "));
  type(machine_, "12");
  machine_.press("ctrl-c");
  expect_key_wait(machine_, 8);
  ExpectedScreen expected(scenario.rows);
  const std::string_view report = "*Break*";
  for (std::size_t i = 0; i < report.size(); ++i) {
    expected.with_cell(7, 7 + static_cast<int>(i), static_cast<std::uint8_t>(report[i]),
                       report_colour, false);
  }
  expect_end(machine_, expected, scenario.end_row);
  expect_autowrap_back(machine_, scenario.end_row);
}

}  // namespace
}  // namespace vm
