// plaxen with its standard streams redirected, as scripts and pipes run it: the exact
// bytes of standard output for whole runs from a pipe or a file, the input left for the
// next reader, a standard output nobody reads; and on a terminal, the screen shown there
// while the other stream is a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plaxen_run.h"
#include "redirected_output.h"
#include "redirected_run.h"
#include "temporary_path.h"

namespace e2e {
namespace {

using Input = RedirectedOptions::Input;
using Output = RedirectedOptions::Output;

// The expected pieces of standard output, and the scenarios' rows.
using namespace plaxen::scenarios;

// A report as standard output gets it, its address masked.
std::string report(std::string_view message) {
  return "\r\n" + std::string(message) + std::string(report_middle) + "SSSS:OOOO\r\n";
}

constexpr std::string_view standard_lines_crlf = "1\r\n1\r\n-3\r\n1\r\n-1\r\n-1\r\n";
constexpr std::string_view standard_lines_lf = "1\n1\n-3\n1\n-1\n-1\n";
constexpr std::string_view exited = "exited with status 0";

// The standard run, with either line end, through pipes and through files.
TEST(RedirectedRun, StandardRunWritesEveryRowAsBytes) {
  struct Case {
    const char* name;
    std::string_view lines;
    RedirectedOptions options;
  };
  const Case cases[] = {
      {"13 10, pipes", standard_lines_crlf, {Input::pipe, Output::pipe}},
      {"10 only, pipes", standard_lines_lf, {Input::pipe, Output::pipe}},
      {"13 10, files", standard_lines_crlf, {Input::file, Output::file}},
      {"10 only, files", standard_lines_lf, {Input::file, Output::file}},
  };
  for (const Case& c : cases) {
    const RedirectedResult result = run_with_input(c.lines, c.options);
    EXPECT_EQ(result.status, exited) << c.name;
    EXPECT_EQ(result.output, standard_run_output) << c.name;
    EXPECT_EQ(result.errors, "") << c.name;
  }
}

// Whole runs and the bytes standard output gets, the report's address masked.
struct WholeRunCase {
  const char* name;
  std::string input;
  std::string expected;
  RedirectedOptions options = {};
};

class WholeRun : public testing::TestWithParam<WholeRunCase> {};

TEST_P(WholeRun, WritesExactlyTheseBytes) {
  const WholeRunCase& c = GetParam();
  const RedirectedResult result = run_with_input(c.input, c.options);
  EXPECT_EQ(result.status, exited);
  EXPECT_EQ(mask_addresses(result.output), c.expected);
}

const std::string five_lines = "1\r2\r3\r4\r5\r";
const std::string first_five =
    title + entries("1", "2", "3") + second_instruction + "a ? 4\r\nb ? 5\r\nc ? ";
// 300 characters in groups of 16: the 16th group would pass 255 and is refused with a
// bell, so are the two after it; the last 12 go in at Enter: 252 characters.
const std::string line_300 = std::string(299, '0') + "1";

const WholeRunCase whole_runs[] = {
    // A rejected line of each kind, then the same prompt again.
    {"retries", "abc\r1E39\r40000%\r1\r1\r-3\r1\r-1\r-1\r",
     title + "a ? abc\r\n\r\nRedo from start\r\n" +
         "a ? 1E39\r\n\r\nOverflow\r\nRedo from start\r\n" +
         "a ? 40000%\r\n\r\nType mismatch\r\nRedo from start\r\n" + entries("1", "1", "-3") +
         second_instruction + entries("1", "-1", "-1") + solution_2_1 + farewell},
    // The overflow stop with standard output a file: the report, no key wait.
    {"overflow_to_a_file",
     "1E20\r\n0\r\n0\r\n0\r\n1E20\r\n0\r\n",
     title + entries("1E20", "0", "0") + second_instruction + entries("0", "1E20", "0") +
         report("Overflow"),
     {Input::file, Output::file}},
    // The end of the input: error 62 after what was written so far; the typed rest of
    // an unfinished line is not written.
    {"end_at_the_first_entry", "", title + "a ? " + report("Input past end of file")},
    // A closed standard input is an input that has ended, not one to wait for.
    {"closed_input",
     "",
     title + "a ? " + report("Input past end of file"),
     {Input::closed, Output::pipe}},
    {"end_at_the_third_entry", "1\r\n2\r\n",
     title + "a ? 1\r\nb ? 2\r\nc ? " + report("Input past end of file")},
    {"end_at_the_sixth_entry", five_lines, first_five + report("Input past end of file")},
    {"end_inside_a_line", five_lines + "12", first_five + report("Input past end of file")},
    // Byte 3 is the break: "*Break*" right after the prompt, no key wait.
    {"break", "1\r1\r12\x03", title + "a ? 1\r\nb ? 1\r\nc ? *Break*"},
    // clang-format off
    // Editing bytes: Home 11 and Insert 18; Backspace 8 at the start takes the character
    // under the cursor; word left 2, Insert, word right 6; Esc 27 erases; Tab 9 at the
    // start types 8 blanks; Right 28 at the end types a blank.
    {"editing_bytes", " \x0b\x12" "1\r21\x0b\x08\r3\x02\x12-\x06 \r77\x1b" "1\r\t-1\r-\x1c" "1\r",
     title + entries("1 ", "1", "-3 ") + second_instruction +
         entries("1", "        -1", "- 1") + solution_2_1 + farewell},
    // Byte 0 is character 254, byte 253 a character, byte 254 the bell.
    {"bytes_0_253_254",
     std::string("1\0\r1\xfd\r\xfe" "1\r1\r-3\r1\r-1\r-1\r", 22),
     title + "a ? 1\xfe\r\n\r\nRedo from start\r\n" + "a ? 1\xfd\r\n\r\nRedo from start\r\n" +
         "a ? \a1\r\nb ? 1\r\nc ? -3\r\n" + second_instruction + entries("1", "-1", "-1") +
         solution_2_1 + farewell},
    // clang-format on
    {"line_of_300_characters", line_300 + "\r1\r-3\r1\r-1\r-1\r",
     title + "a ? \a\a\a" + std::string(251, '0') + "1\r\nb ? 1\r\nc ? -3\r\n" +
         second_instruction + entries("1", "-1", "-1") + solution_2_1 + farewell},
};

INSTANTIATE_TEST_SUITE_P(Inputs, WholeRun, testing::ValuesIn(whole_runs),
                         [](const testing::TestParamInfo<WholeRunCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A standard output that nobody reads, or none at all: nothing written is seen, and the
// run ends with status 0 rather than by SIGPIPE.
TEST(RedirectedRun, OutputTakingNoWriteStillEndsWithStatus0) {
  for (Output output : {Output::closed_pipe, Output::closed}) {
    const RedirectedResult result = run_with_input(standard_lines_lf, {Input::pipe, output});
    EXPECT_EQ(result.status, exited) << (output == Output::closed ? "closed" : "closed pipe");
    EXPECT_EQ(result.errors, "");
  }
}

// `yes | plaxen | head -1` once head has gone: nothing written can be seen any more, so
// the run ends at once through its orderly end, rather than read the endless input for
// ever.
TEST(RedirectedRun, PipelineWhoseReaderHasGoneEndsAtOnce) {
  const RedirectedResult result = run_with_input("y\n", {Input::endless, Output::closed_pipe});
  EXPECT_EQ(result.status, exited);
  EXPECT_EQ(result.errors, "");
}

// No byte after the last one a run uses is taken from its input: `{ plaxen; plaxen; }`
// solves two pairs from one input, and what follows them is left for the next reader.
// From a pipe the LF after a last 13 is looked at (tee) before it is taken, from a socket
// too (a look that takes nothing); where it comes only after the first run has ended (its
// CR and LF written apart), the second run takes it as the end of that line, not as an
// empty line of its own.
TEST(RedirectedRun, RunsOneAfterAnotherShareOneInput) {
  struct Case {
    const char* name;
    Input input;
    std::string line_end;
    bool sixth_line_end_split = false;
  };
  const Case cases[] = {
      {"file, 10 only", Input::file, "\n"},
      {"file, 13 10", Input::file, "\r\n"},
      {"pipe, 10 only", Input::pipe, "\n"},
      {"pipe, 13 10", Input::pipe, "\r\n"},
      {"socket, 10 only", Input::socket, "\n"},
      {"socket, 13 10", Input::socket, "\r\n"},
      {"pipe, 13 10, the sixth line's 10 later", Input::pipe, "\r\n", true},
      {"socket, 13 10, the sixth line's 10 later", Input::socket, "\r\n", true},
  };
  for (const Case& c : cases) {
    std::string input;
    RedirectedOptions options{c.input, Output::pipe};
    const char* const lines[] = {"1", "1", "-3", "1", "-1", "-1", "1", "1", "1", "2", "2", "5"};
    for (std::size_t i = 0; i < std::size(lines); ++i) {
      input += lines[i] + c.line_end;
      if (c.sixth_line_end_split && i == 5) {
        options.pause_at = input.size() - 1;
        options.pause_ms = 300;
      }
    }
    input += "rest" + c.line_end;
    std::string left;
    const std::vector<RedirectedResult> runs = run_in_sequence(input, options, 2, &left);
    EXPECT_EQ(runs[0].status, exited) << c.name;
    EXPECT_EQ(runs[0].output, standard_run_output) << c.name;
    EXPECT_EQ(runs[1].status, exited) << c.name;
    EXPECT_EQ(runs[1].output, no_solution_output) << c.name;
    EXPECT_EQ(left, "rest" + c.line_end) << c.name;
  }
}

TEST(RedirectedRun, BreakLeavesTheBytesAfterIt) {
  for (Input input : {Input::pipe, Input::file}) {
    std::string left;
    // clang-format off
    const std::vector<RedirectedResult> runs =
        run_in_sequence("1\r1\r12\x03" "after the break", {input, Output::pipe}, 1, &left);
    // clang-format on
    EXPECT_EQ(runs[0].output, title + "a ? 1\r\nb ? 1\r\nc ? *Break*");
    EXPECT_EQ(left, "after the break");
  }
}

// --- On a terminal -----------------------------------------------------------------------

LaunchOptions with_streams(const std::string& input, const std::string& output) {
  LaunchOptions options;
  options.standard_input = input;
  options.standard_output = output;
  // With the keys from elsewhere the terminal's answer to a question about its cursor
  // style would be left to the shell, so it is not asked, and the cursor is given back in
  // the terminal's default style: here the user's.
  if (!input.empty()) options.cursor_style = "";
  return options;
}

// Lines from a file, the screen on the terminal: the same rows as typed lines give, and
// keys typed meanwhile (Ctrl-C too) neither show nor stop the run.
TEST(RedirectedOnTerminal, InputFromAFileShowsTheRowsAsIfTyped) {
  TemporaryPath lines;
  lines.write(standard_lines_crlf);
  PlaxenRun run(with_streams(lines.path(), ""));
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) { return s.text(farewell_row, 30, 34) == farewell_words; },
      "the farewell"));
  run.send("zz\x03zz\r");
  expect_orderly_end(run, standard_run().rows);
}

// `{ plaxen; plaxen; } < file` with the screen on the terminal, the first run ended during
// the march by a signal it handles, one it has no use for, or SIGKILL: the file position
// stands just after its six lines, the last LF included, so that the next run reads the
// next six and nothing is lost or read twice.
TEST(RedirectedOnTerminal, AnEndedRunLeavesTheFileRightAfterItsLines) {
  const std::string six_lines(standard_lines_crlf);
  const std::string rest = "1\r\n1\r\n1\r\n2\r\n2\r\n5\r\n";
  for (int signal : {SIGTERM, SIGUSR1, SIGKILL}) {
    TemporaryPath lines;
    lines.write(six_lines + rest);
    const int fd = ::open(lines.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    LaunchOptions options;
    options.input_descriptor = fd;
    PlaxenRun run(options);
    ASSERT_TRUE(run.wait_until(
        [](const Emulator& s) { return s.text(farewell_row, 30, 5) == "THANK"; }, "the farewell"));
    run.signal(signal);
    ASSERT_TRUE(run.wait_for_exit());
    EXPECT_EQ(run.status().kind, JobStatus::Kind::killed) << describe(run.status());
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(six_lines.size())) << strsignal(signal);
    ::close(fd);
  }
}

// Lines from a pipe that has no more yet: Ctrl-C on the terminal is the break stop, with
// no key wait. The "12" read so far waits in the pending group meanwhile and goes into
// the line before the break.
TEST(RedirectedOnTerminal, CtrlCWhileAPipeIsAwaitedIsTheBreak) {
  TemporaryPath fifo_path;
  const int fifo = fifo_path.make_fifo();
  ASSERT_GE(fifo, 0);
  constexpr std::string_view typed = "1\r1\r12";
  ASSERT_EQ(::write(fifo, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  PlaxenRun run(with_streams(fifo_path.path(), ""));
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.row_text(7) == "c ?" && s.cursor_row() == 7 && s.cursor_column() == 5;
      },
      "the prompt \"c ? \" on row 7"));
  ASSERT_TRUE(run.wait_until_blocked());
  run.send(ctrl_c);
  ASSERT_TRUE(run.wait_for_exit());
  ::close(fifo);
  EXPECT_EQ(describe(run.status()), exited);
  // Row 7 apart, since "*Break*" keeps the colour of its cells; no closing line below.
  EXPECT_TRUE(shows_rows(run.screen(), first_equation_rows("1", "1", "12*Break*"), 7));
  EXPECT_EQ(run.screen().row_text(7), "c ? 12*Break*");
  EXPECT_TRUE(terminal_given_back(run));
}

// Keys from the terminal, standard output a file: the screen on the terminal shows the
// typed lines (the prompts go to the file), and the file gets the bytes of the run.
TEST(RedirectedOnTerminal, OutputToAFileLeavesTheEchoOnTheTerminal) {
  TemporaryPath output;
  PlaxenRun run(with_streams("", output.path()));
  ASSERT_TRUE(run.wait_until_blocked());
  const std::vector<std::string> lines = {"1", "1", "-3", "1", "-1", "-1"};
  for (int row = 1; row <= 6; ++row) {
    ASSERT_TRUE(run.wait_until(
        [row](const Emulator& s) {
          return s.cursor_row() == row && s.cursor_column() == 1 && s.cursor_visible();
        },
        "the cursor waiting at row " + std::to_string(row)));
    run.send(lines[static_cast<std::size_t>(row - 1)] + std::string(enter));
  }
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(describe(run.status()), exited);
  std::vector<Row> rows;
  for (int row = 1; row <= 6; ++row) {
    rows.push_back({row, lines[static_cast<std::size_t>(row - 1)], row <= 3 ? 11 : 9});
  }
  EXPECT_TRUE(shows_rows(run.screen(), rows));
  // The shell starts right below the typed lines, not below the blank rows down to where
  // the march left the screen's cursor.
  EXPECT_EQ(run.screen().cursor_row(), 7);
  EXPECT_EQ(run.screen().cursor_column(), 1);
  EXPECT_TRUE(terminal_given_back(run));
  std::string written;
  const int fd = ::open(output.path().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
    written.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  EXPECT_EQ(written, standard_run_output);
}

}  // namespace
}  // namespace e2e
