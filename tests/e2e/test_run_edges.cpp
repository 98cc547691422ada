// The edges of a run on a terminal: a standard stream closed at start, where the shell's
// next line starts, the cursor style given back, keys typed before the keyboard mode is
// set, a terminal smaller than the screen, and quick resizes.
#include <signal.h>

#include <algorithm>
#include <regex>

#include "plaxen_run.h"
#include "redirected_output.h"
#include "temporary_path.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;
using scenarios::repeated;

const std::string end_of_input_report =
    "Input past end of file in module PLAXEN   at address [0-9A-F]{4}:[0-9A-F]{4}";

// `plaxen <&-` on a terminal: no descriptor of the program's own stands in for standard
// input; the input has ended, so the first entry stops with error 62 and no key wait.
TEST(ClosedInput, IsAnInputThatHasEnded) {
  LaunchOptions options;
  options.close_input = true;
  PlaxenRun run(options);
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  EXPECT_EQ(run.screen().row_text(5), "a ?");
  EXPECT_TRUE(std::regex_match(run.screen().row_text(6), std::regex(end_of_input_report)))
      << run.screen().dump();
  EXPECT_EQ(run.screen().row_text(7), "");
  EXPECT_TRUE(terminal_given_back(run));
}

// Where the shell writes its next line after runs whose last words end inside a row: at
// column 1 of the first blank row below them, so that nothing of them is covered.
TEST(ShellPrompt, StartsOnABlankRowBelowTheLastWords) {
  struct Case {
    const char* name;
    std::string input;  // standard input from a file holding this; "" for the terminal
    bool output_to_file;
    std::string typed;  // keys typed once the run waits for them
    int last_row;       // the row of the last words, which must stay whole
    std::string last_words;
    int shell_row;
  };
  const Case cases[] = {
      // "*Break*" right after the typed 12, the screen's cursor still in that row.
      {"break from a file", "1\n12\x03", false, "", 6, "b \\? 12\\*Break\\*", 7},
      // Retries scroll the screen; the report ends on row 24 with the screen's cursor there.
      {"end of input after retries", repeated("x\n", 12), false, "", 24, end_of_input_report, 25},
      // The prompts go to the file; the terminal shows the typed lines, the cursor after 42.
      {"break with output to a file", "", true, "1\r42\x03", 2, "42", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryPath input;
    TemporaryPath output;
    LaunchOptions options;
    if (!c.input.empty()) {
      input.write(c.input);
      options.standard_input = input.path();
    }
    if (c.output_to_file) options.standard_output = output.path();
    PlaxenRun run(options);
    if (!c.typed.empty()) {
      ASSERT_TRUE(run.wait_until_blocked());
      run.send(c.typed);
    }
    ASSERT_TRUE(run.wait_for_exit());
    EXPECT_EQ(describe(run.status()), "exited with status 0");
    const Emulator& screen = run.screen();
    EXPECT_TRUE(std::regex_match(screen.row_text(c.last_row), std::regex(c.last_words)))
        << screen.dump();
    EXPECT_EQ(screen.cursor_row(), c.shell_row) << screen.dump();
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(screen.row_text(c.shell_row), "");
  }
}

// The six lines typed before the program has set its keyboard mode: the terminal turned
// each Enter into a line feed, and the program reads it as Enter again.
TEST(TypedAhead, KeysKeepTheirMeaning) {
  const Scenario scenario = scenarios::standard_run();
  LaunchOptions options;
  for (const std::string& line : scenario.lines) options.typed_ahead += line + "\r";
  PlaxenRun run(options);
  expect_orderly_end(run, scenario.rows);
}

// Every session starts its terminal with a steady bar (LaunchOptions::cursor_style), and
// terminal_given_back checks that style at each way out the other tests take: the
// orderly end, the stops, the signals (a crash among them), a stop and continue. Here the
// terminals that report no style.

// A terminal that does not know the question answers only DA1: the run ends with the
// terminal's default style (DECSCUSR 0).
TEST(CursorStyle, UnreportedIsTheTerminalsDefault) {
  LaunchOptions options;
  options.answers_style_query = false;
  PlaxenRun run(options);
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  run.send(ctrl_c);
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) { return s.row_text(6) == "Hit any key to return to system"; },
      "the closing line"));
  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(run.screen().cursor_shape(), CursorShape::block);
  EXPECT_TRUE(run.screen().cursor_blink());
  EXPECT_TRUE(run.output().ends_with("\033[0 q\033[?25h"))
      << run.output().substr(run.output().size() - std::min<std::size_t>(run.output().size(), 40));
}

// The Linux console has cursor sizes of its own and no DECSCUSR: an underline while a
// line is typed, the lower half in insert mode, its default at the end; it is not asked.
TEST(CursorStyle, LinuxConsoleGetsItsOwnCursorSizes) {
  LaunchOptions options;
  options.environment[0] = "TERM=linux";
  PlaxenRun run(options);
  const auto sent = [&run](std::string_view bytes) {
    return run.output().find(bytes) != std::string::npos;
  };
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  EXPECT_TRUE(sent("\033[?2c"));
  run.send(insert_key);
  ASSERT_TRUE(
      run.wait_until([&](const Emulator&) { return sent("\033[?4c"); }, "the insert-mode cursor"));
  run.send(ctrl_c);
  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_TRUE(run.output().ends_with("\033[?0c\033[?25h"));
  EXPECT_FALSE(sent("\033P")) << "a DECRQSS query";
  EXPECT_FALSE(std::regex_search(run.output(), std::regex("\033\\[[0-9]* q"))) << "DECSCUSR";
}

// A 60x20 terminal: the view follows the cursor, by rows after six retries and by columns
// along a long line, so that what is typed, "*Break*" and the closing line stay in sight;
// the last row names the size needed and the size there is. Made large enough, the
// terminal shows the whole screen and no notice.
TEST(SmallTerminal, ViewFollowsTheCursorAndNoticeNamesTheSizes) {
  LaunchOptions options;
  options.rows = 20;
  options.columns = 60;
  PlaxenRun run(options);
  const std::string notice = "Needs 80x25, this terminal is 60x20";
  // Keys, then the frames they cause, until the program waits again.
  const auto type = [&run](std::string_view keys) {
    const std::size_t before = run.bytes_received();
    run.send(keys);
    return run.wait_until([&](const Emulator&) { return run.bytes_received() > before; },
                          "the frame after the keys") &&
           run.wait_until_blocked();
  };
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  for (int retry = 0; retry < 6; ++retry) ASSERT_TRUE(type("x" + std::string(enter)));
  // The seventh prompt stands on screen row 23, below the terminal's 19 rows of screen.
  EXPECT_EQ(run.screen().cursor_row(), 19);
  EXPECT_EQ(run.screen().cursor_column(), 5);
  EXPECT_EQ(run.screen().row_text(19), "a ?");
  EXPECT_EQ(run.screen().row_text(18), "Redo from start");
  EXPECT_EQ(run.screen().row_text(20), notice);

  // 70 digits: the cursor in screen column 75, past the terminal's 60 columns; the view
  // shows screen columns 16 to 75.
  ASSERT_TRUE(type(std::string(70, '7')));
  EXPECT_EQ(run.screen().row_text(19), std::string(59, '7'));
  EXPECT_EQ(run.screen().cursor_column(), 60);
  // Erased (Ctrl-U), 12 typed and Ctrl-C: "*Break*" and the closing line in sight.
  // clang-format off
  run.send("\x15" "12" + std::string(ctrl_c));
  // clang-format on
  const auto shows = [](const Emulator& s, const std::string& text) {
    for (int row = 1; row <= s.rows(); ++row) {
      if (s.row_text(row).ends_with(text)) return true;
    }
    return false;
  };
  ASSERT_TRUE(run.wait_until(
      [&](const Emulator& s) {
        return shows(s, "12*Break*") && shows(s, "Hit any key to return to system");
      },
      "\"*Break*\" and the closing line in sight"));
  EXPECT_EQ(run.screen().row_text(20), notice);

  run.resize(25, 80);
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.row_text(23) == "a ? 12*Break*" &&
               s.row_text(24) == "Hit any key to return to system";
      },
      "the whole screen"));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run.screen().row_text(row).find("Needs"), std::string::npos) << "row " << row;
  }
  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
}

// The notice is the program's, not the screen's: gone once the run is over, at the
// orderly end and after Ctrl-C, with the shell's line below the last words.
TEST(SmallTerminal, TheNoticeGoesAtTheEnd) {
  struct Case {
    const char* name;
    bool interrupted;  // Ctrl-C at the first prompt, else the standard run
    int last_row;
    std::string last_words;
  };
  const Case cases[] = {
      // The farewell cut at the terminal's column 60.
      {"orderly end", false, farewell_row, "THANK U FOR USING ORPIX'S P"},
      {"Ctrl-C", true, 6, "Hit any key to return to system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchOptions options;
    options.rows = 20;
    options.columns = 60;
    PlaxenRun run(options);
    ASSERT_TRUE(run.wait_for_prompt(5, "a "));
    ASSERT_EQ(run.screen().row_text(20), "Needs 80x25, this terminal is 60x20");
    if (c.interrupted) {
      run.send(ctrl_c);
      ASSERT_TRUE(
          run.wait_until([&](const Emulator& s) { return s.row_text(c.last_row) == c.last_words; },
                         "the closing line"));
      ASSERT_TRUE(run.press_key_to_end());
    } else {
      ASSERT_TRUE(run.answer_all(scenarios::standard_run()));
      ASSERT_TRUE(run.wait_for_exit());
    }
    EXPECT_EQ(describe(run.status()), "exited with status 0");
    const Emulator& screen = run.screen();
    EXPECT_EQ(screen.row_text(20), "") << screen.dump();
    EXPECT_NE(screen.row_text(c.last_row).find(c.last_words), std::string::npos) << screen.dump();
    EXPECT_EQ(screen.cursor_row(), c.last_row + 1) << screen.dump();
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_TRUE(terminal_given_back(run));
  }
}

// Narrowed to 3 columns and at once widened back: the terminal drops every cell beyond
// column 3, and the kernel may merge the two SIGWINCH into one that finds the size as it
// was. The screen is whole again all the same: first after two real size changes in a
// row, then after the merged case itself (the cells dropped, one signal, the same size).
TEST(QuickResizes, LeaveTheScreenWhole) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  run.send("1234");
  const auto whole = [](const Emulator& s) {
    return s.row_text(1) == "THIS SOFTWARE SOLVES LINEAR SIMULTANEOUS EQNS." &&
           s.row_text(4) == "TYPE THE CO EFFECIENTS OF THE FIRST EQN. aX+bY+c=0" &&
           s.row_text(5) == "a ? 1234" && s.cursor_row() == 5 && s.cursor_column() == 9;
  };
  ASSERT_TRUE(run.wait_until(whole, "1234 typed"));
  ASSERT_TRUE(run.wait_until_blocked());
  run.resize(25, 3);
  run.resize(25, 80);
  ASSERT_TRUE(run.wait_until(whole, "the screen whole after two quick resizes", 3s));
  ASSERT_TRUE(run.wait_until_blocked());
  run.screen().resize(25, 3);
  run.screen().resize(25, 80);
  run.signal(SIGWINCH);
  ASSERT_TRUE(run.wait_until(whole, "the screen whole after one merged SIGWINCH", 3s));
  run.send(std::string(enter));
  EXPECT_TRUE(run.wait_for_prompt(6, "b "));
}

}  // namespace
}  // namespace e2e
