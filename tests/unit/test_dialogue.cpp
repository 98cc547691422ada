// The whole dialogue on the in-memory platform: every cell of the screen and the cursor
// after the standard run, no solution and retries, and how arithmetic faults stop it.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "solver/solver.h"

namespace plaxen::testing {
namespace {

class DialogueTest : public ConsoleTest {
 protected:
  void run(const std::vector<std::string>& lines) {
    platform.type_lines(lines);
    run_equation_dialogue(console);
  }
  // Runs the dialogue to a stop; the key of the closing wait is queued after the lines.
  void run_to_stop(const std::vector<std::string>& lines) {
    platform.type_lines(lines);
    platform.type("k");
    EXPECT_TRUE(ends_program([&] { run_equation_dialogue(console); }));
  }
};

class Scenarios : public DialogueTest, public ::testing::WithParamInterface<scenarios::Scenario> {};

TEST_P(Scenarios, LeaveEveryCellAndCursorAsLaidOut) {
  const scenarios::Scenario& s = GetParam();
  run(s.lines);
  TextScreen expected = expected_screen(s.rows);
  expected.cursor_row = static_cast<std::uint8_t>(s.end_row);
  expected.cursor_visible = false;
  EXPECT_EQ(screen_difference(expected, screen()), "") << s.name;
  EXPECT_EQ(screen().foreground, 14) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Dialogue, Scenarios,
                         ::testing::Values(scenarios::standard_run(), scenarios::no_solution(),
                                           scenarios::retries()),
                         CaseName());

// Results by the rules of the arithmetic: the text of the result row, or of row 13 when
// the determinant is stored as zero.
struct Outcome {
  const char* name;
  std::vector<std::string> lines;
  int row;
  std::string text;
};

class Outcomes : public DialogueTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(Outcomes, ShowTheStoredResults) {
  const Outcome& o = GetParam();
  run(o.lines);
  EXPECT_EQ(row_text(screen(), o.row), o.text) << o.name;
}

const std::string no_solution_text =
    "BOTH EQNS. ARE SIMILAR AND REPRESENT PARALLEL ST. LINES AND HAVE NO SOLUTION";

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Outcomes,
    ::testing::Values(
        Outcome{"identical", {"1", "2", "3", "1", "2", "3"}, 13, no_solution_text},
        Outcome{"all zero", {"0", "0", "0", "0", "0", "0"}, 13, no_solution_text},
        // The exact determinant 1E-50 is stored as zero although the lines cross.
        Outcome{"underflow", {"1E-25", "0", "1", "0", "1E-25", "1"}, 13, no_solution_text},
        // A zero numerator over a negative determinant is -0, printed as 0.
        Outcome{
            "negative zero", {"1", "0", "0", "0", "-1", "0"}, 14, "THE SOLN. IS  X =  0  & Y =  0"},
        // 24929 x (673 x 2^-24) is exactly 1 + 2^-24; the difference is rounded to 64 bits
        // before it is rounded to a Single.
        Outcome{"extended rounding",
                {"24929", "9.31322574615478515625E-10", "0", "-9.31322574615478515625E-10",
                 "4.0113925933837890625E-5", "1073741824"},
                14,
                "THE SOLN. IS  X =  .9999999  & Y = -2.676731E+13"},
        Outcome{"long values",
                {"3", "1", "-1", "7", "-2", "0"},
                14,
                "THE SOLN. IS  X =  .1538462  & Y =  .5384616"}),
    CaseName());

// Overflow in a stored result: the report below the cursor row, in the colours the cells
// already had, then the key wait; nothing more of the dialogue.
struct OverflowCase {
  const char* name;
  std::vector<std::string> lines;
};

class OverflowStops : public DialogueTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(OverflowStops, ReportOnRow14AndWaitOnRow16) {
  run_to_stop(GetParam().lines);
  EXPECT_EQ(row_text(screen(), 13), "");
  const std::string report = row_text(screen(), 14);
  EXPECT_EQ(report.substr(0, 39), "Overflow in module PLAXEN   at address ");
  ASSERT_EQ(report.size(), 48u);
  // Four capital hexadecimal digits, ":", four more.
  const std::string address = report.substr(39);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << report;
  EXPECT_EQ(address.find(':'), 4u) << report;
  EXPECT_EQ(screen().at(14, 1).attribute, 7);  // the colour left by clear_screen
  EXPECT_EQ(row_text(screen(), 15), "");
  EXPECT_EQ(row_text(screen(), 16), "Hit any key to return to system");
  EXPECT_EQ(screen().cursor_row, 17);
  EXPECT_EQ(screen().cursor_column, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OverflowStops,
    ::testing::Values(OverflowCase{"det", {"1E20", "0", "0", "0", "1E20", "0"}},
                      OverflowCase{"det_x", {"1", "0", "1E30", "0", "1E10", "0"}},
                      OverflowCase{"x", {"1E-20", "0", "1E30", "0", "1E-20", "0"}}),
    CaseName());

TEST_F(DialogueTest, EachOverflowPlaceHasItsOwnAddress) {
  std::vector<std::string> addresses;
  for (const auto& lines :
       std::vector<std::vector<std::string>>{{"1E20", "0", "0", "0", "1E20", "0"},
                                             {"1", "0", "1E30", "0", "1E10", "0"},
                                             {"1E-20", "0", "1E30", "0", "1E-20", "0"}}) {
    MemoryPlatform p;
    Console c{p};
    start_console(c);
    p.type_lines(lines);
    p.type("k");
    EXPECT_TRUE(ends_program([&] { run_equation_dialogue(c); }));
    addresses.push_back(row_text(c.screen, 14).substr(39));
  }
  EXPECT_NE(addresses[0], addresses[1]);
  EXPECT_NE(addresses[1], addresses[2]);
  EXPECT_NE(addresses[0], addresses[2]);
}

TEST_F(DialogueTest, BreakWhileTypingTheThirdCoefficient) {
  platform.type_lines({"1", "1"});
  platform.type("12");
  platform.press({Key::Kind::character, 3});
  platform.gap();
  platform.type("k");
  EXPECT_TRUE(ends_program([&] { run_equation_dialogue(console); }));
  EXPECT_EQ(row_text(screen(), 7), "c ? 12*Break*");
  EXPECT_EQ(row_text(screen(), 8), "Hit any key to return to system");
  EXPECT_EQ(screen().cursor_row, 9);
  EXPECT_EQ(screen().cursor_column, 1);
}

}  // namespace
}  // namespace plaxen::testing
