// Redirected standard streams on the in-memory platform: the bytes standard output
// receives for whole runs, and the printing rules behind them.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "redirected_output.h"
#include "solver/solver.h"

namespace plaxen::testing {
namespace {

class RedirectedTest : public ConsoleTest {
 protected:
  void SetUp() override {
    platform.input_terminal = false;
    platform.output_terminal = false;
    ConsoleTest::SetUp();
  }
  // The whole program: dialogue, march, end; standard input is `input`.
  void run_program(std::string_view input) {
    platform.type(input);
    EXPECT_TRUE(ends_program([&] {
      run_equation_dialogue(console);
      run_farewell_march(console);
    }));
  }
};

using scenarios::report_middle;
using scenarios::title;

TEST_F(RedirectedTest, StandardRunWritesEveryRowAsBytes) {
  // Both line ends give the same run (a 13 10 comes from the platform as 13 alone).
  for (std::string_view input : {"1\r1\r-3\r1\r-1\r-1\r", "1\n1\n-3\n1\n-1\n-1\n"}) {
    MemoryPlatform p;
    p.input_terminal = p.output_terminal = false;
    Console c{p};
    start_console(c);
    p.type(input);
    EXPECT_TRUE(ends_program([&] {
      run_equation_dialogue(c);
      run_farewell_march(c);
    }));
    EXPECT_EQ(p.output, scenarios::standard_run_output);
  }
}

TEST_F(RedirectedTest, RetriesAndMessagesGoToStandardOutput) {
  run_program("abc\r1E39\r1\r1\r-3\r1\r-1\r-1\r");
  const std::string retries =
      "a ? abc\r\n\r\nRedo from start\r\n"
      "a ? 1E39\r\n\r\nOverflow\r\nRedo from start\r\n"
      "a ? 1\r\n";
  EXPECT_EQ(platform.output.substr(title.size(), retries.size()), retries);
}

TEST_F(RedirectedTest, OverflowReportHasNoKeyWait) {
  run_program("1E20\r0\r0\r0\r1E20\r0\r");
  const std::string tail = platform.output.substr(platform.output.rfind("c ? 0"));
  ASSERT_EQ(tail.size(), 5 + 2 + 2 + 48 + 2) << tail;
  EXPECT_EQ(tail.substr(0, 48), "c ? 0\r\n\r\nOverflow" + std::string(report_middle));
  EXPECT_EQ(tail.substr(tail.size() - 2), "\r\n");
  EXPECT_EQ(tail.find("Hit any key"), std::string::npos);
  // The screen is not touched by the report.
  EXPECT_EQ(row_text(screen(), 14), "");
}

// The end of standard input before the six entries are complete: error 62, reported on
// standard output after the text typed so far.
struct EndCase {
  const char* name;
  std::string input;
  std::string last_line;
};

class EndOfInput : public RedirectedTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfInput, StopsWithError62) {
  run_program(GetParam().input);
  const std::string& out = platform.output;
  const std::string report = "\r\nInput past end of file" + std::string(report_middle);
  const std::size_t at = out.rfind(report);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.size(), at + report.size() + 9 + 2) << out;
  EXPECT_EQ(out.substr(0, at).substr(out.substr(0, at).rfind("\r\n") + 2), GetParam().last_line);
}

INSTANTIATE_TEST_SUITE_P(Entries, EndOfInput,
                         ::testing::Values(EndCase{"first", "", "a ? "},
                                           EndCase{"third", "1\r2\r", "c ? "},
                                           EndCase{"sixth", "1\r2\r3\r4\r5\r", "c ? "},
                                           EndCase{"mid_line", "1\r2\r3\r4\r5\r12", "c ? "}),
                         CaseName());

TEST_F(RedirectedTest, BreakByteStopsWithoutKeyWait) {
  run_program("1\r1\r12\x03");
  EXPECT_EQ(platform.output, title + "a ? 1\r\nb ? 1\r\nc ? *Break*");
}

// The run's output, with standard output a byte stream: a terminal that cannot place its
// cursor (`plain_terminal`) or a file; the keys from the keyboard or a redirected input.
std::string stream_run(bool keyboard, bool plain_terminal, std::string_view input) {
  MemoryPlatform p;
  p.input_terminal = keyboard;
  p.output_terminal = false;
  p.plain_terminal = plain_terminal;
  Console console{p};
  start_console(console);
  p.type(input);
  try {
    run_equation_dialogue(console);
    ADD_FAILURE() << "the dialogue ended without a stop";
  } catch (const ProgramEnd&) {
  }
  return p.output;
}

// A break leaves the output within a line: on a terminal that cannot place its cursor the
// line is ended, so that the shell's prompt starts a line of its own, whether the keys
// come from it or from a redirected input; a redirected output keeps its bytes as they are.
TEST(StreamStop, BreakEndsItsLineOnlyOnATerminal) {
  struct Case {
    bool keyboard;
    bool plain_terminal;
    std::string tail;
  };
  for (const Case& c :
       {Case{true, true, "\r\nc ? 12*Break*\r\n"}, Case{false, true, "\r\nc ? *Break*\r\n"},
        Case{false, false, "\r\nc ? *Break*"}}) {
    SCOPED_TRACE(c.tail);
    const std::string output = stream_run(c.keyboard, c.plain_terminal, "1\r1\r12\x03");
    EXPECT_TRUE(output.ends_with(c.tail)) << output;
  }
}

// A report that ends its own line gets no second one on the terminal.
TEST(StreamStop, OverflowReportEndsOneLineOnATerminal) {
  const std::string output = stream_run(true, true, "1E20\r0\r0\r0\r1E20\r0\r");
  const std::size_t report = output.rfind("\r\nOverflow" + std::string(report_middle));
  ASSERT_NE(report, std::string::npos) << output;
  EXPECT_EQ(output.find("\r\n", report + 2), output.size() - 2) << output;
}

TEST_F(RedirectedTest, FitRuleFollowsTheOutputColumn) {
  print_text(console, std::string(75, 'x'), Ending::stay);
  print_number(console, 12345678.0f, Ending::stay);  // 14 characters: a new line first
  print_text(console, "", Ending::line_end);
  EXPECT_EQ(platform.output, std::string(75, 'x') + "\r\n 1.234568E+07 \r\n");
  EXPECT_EQ(console.output->column(), 1u);
  EXPECT_EQ(row_text(screen(), 1), "") << "the screen is not written";
}

TEST_F(RedirectedTest, ControlCodesAreWrittenNotPerformed) {
  print_text(console, std::string("a\0b\a\t\v\f\x1c\x1d\x1e\x1f\n", 12), Ending::stay);
  EXPECT_EQ(platform.output, std::string("ab\a\t\v\f\x1c\x1d\x1e\x1f\r\n"));
  EXPECT_EQ(platform.bells, 0);
}

}  // namespace
}  // namespace plaxen::testing
