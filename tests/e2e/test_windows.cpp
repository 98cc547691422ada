// plaxen.exe, the Windows build, under wine in the pseudo-terminal: wine's console shows
// its cells on the terminal and turns the terminal's keys into key events, so the run is
// read back as the POSIX program's is. Only where PLAXEN_WINDOWS_PROGRAM names the
// program (the windows stage of .ci/run, after the Windows build); skipped otherwise.
#include <termios.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plaxen_run.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

// wine-run with the prefix beside the program, then the program.
LaunchOptions under_wine(const std::string& program) {
  LaunchOptions options;
  options.arguments = {program.substr(0, program.find_last_of('/') + 1) + "wine", program};
  return options;
}

// The rows' texts and the colours of their characters. Wine draws the console's cells with
// the terminal's default background for background 0 and has no blink: those two are
// what the POSIX tests check beyond this.
testing::AssertionResult shows_texts(const Emulator& screen, const std::vector<Row>& rows) {
  std::string faults;
  for (int row = 1; row <= 25; ++row) {
    std::string text;
    int colour = 0;
    for (const Row& r : rows) {
      if (r.row == row) {
        text = r.text;
        colour = r.colour;
      }
    }
    text.erase(text.find_last_not_of(' ') + 1);
    if (screen.row_text(row) != text) {
      faults += "row " + std::to_string(row) + ": \"" + screen.row_text(row) + "\"\n";
      continue;
    }
    // A colour of -1: the row's colours are checked on their own.
    for (int column = 1; colour >= 0 && column <= static_cast<int>(text.size()); ++column) {
      if (text[static_cast<std::size_t>(column - 1)] != ' ' &&
          screen.cell(row, column).foreground != colour) {
        faults += "row " + std::to_string(row) + ", column " + std::to_string(column) +
                  ": colour " + std::to_string(screen.cell(row, column).foreground) + "\n";
        break;
      }
    }
  }
  if (faults.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << faults << screen.dump();
}

class WindowsConsole : public testing::Test {
 protected:
  void SetUp() override {
    const char* program = std::getenv("PLAXEN_WINDOWS_PROGRAM");
    if (program == nullptr || *program == '\0') GTEST_SKIP() << "PLAXEN_WINDOWS_PROGRAM not set";
    program_ = program;
  }
  // Wine's console puts the terminal into raw mode only once the program waits for a key;
  // keys typed before that are taken in cooked (Enter as a line feed). The run starts
  // once the terminal no longer echoes.
  PlaxenRun start() const { return {PLAXEN_WINE_RUN, under_wine(program_)}; }
  static testing::AssertionResult wait_for_raw_mode(PlaxenRun& run) {
    for (int wait = 0; wait < 300; ++wait) {
      if ((run.terminal_settings().c_lflag & ECHO) == 0) return testing::AssertionSuccess();
      run.drain_for(50ms);
    }
    return testing::AssertionFailure() << "the terminal still echoes after 15 s";
  }

  std::string program_;
};

// The standard run, and the retries, whose result stands below the row the march leaves
// the cursor on: the shell's line starts below the last row that holds anything.
TEST_F(WindowsConsole, RunsToTheEndOfTheMarch) {
  for (const Scenario& scenario : {scenarios::standard_run(), scenarios::retries()}) {
    SCOPED_TRACE(scenario.name);
    PlaxenRun run = start();
    ASSERT_TRUE(wait_for_raw_mode(run));
    ASSERT_TRUE(run.answer_all(scenario));
    ASSERT_TRUE(run.wait_for_march_end(shell_row_after_march(scenario.rows)));
    ASSERT_TRUE(run.wait_for_exit());
    EXPECT_EQ(describe(run.status()), "exited with status 0");
    // Row 15: 29 hearts in black (hidden on the black screen), the farewell in red.
    std::vector<Row> rows;
    for (const Row& row : scenario.rows) {
      if (row.row != farewell_row) rows.push_back(row);
    }
    std::string hearts;
    for (int heart_count = 0; heart_count < 29; ++heart_count) hearts += heart;
    rows.push_back({farewell_row, hearts + std::string(farewell_words), -1});
    EXPECT_TRUE(shows_texts(run.screen(), rows));
    EXPECT_EQ(run.screen().cell(farewell_row, 1).foreground, 0);
    EXPECT_EQ(run.screen().cell(farewell_row, 30).foreground, 4);
  }
}

// A console window of 60x20 shows the part of the screen around the cursor and the notice
// on its last row, as a terminal does; at the end the notice is gone.
TEST_F(WindowsConsole, SmallWindowShowsTheViewAndTheNotice) {
  LaunchOptions options = under_wine(program_);
  options.rows = 20;
  options.columns = 60;
  PlaxenRun run(PLAXEN_WINE_RUN, options);
  ASSERT_TRUE(wait_for_raw_mode(run));
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  EXPECT_EQ(run.screen().row_text(20), "Needs 80x25, this terminal is 60x20");
  run.send(std::string(70, '7'));
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.row_text(5) == std::string(59, '7') && s.cursor_column() == 60;
      },
      "screen columns 16 to 75 in view"));
  // "*Break*" wraps onto row 6, the closing line below it.
  run.send(ctrl_c);
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) { return s.row_text(7) == "Hit any key to return to system"; },
      "the closing line"));
  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(run.screen().row_text(20), "") << run.screen().dump();
  EXPECT_EQ(run.screen().cursor_row(), 8);
  EXPECT_EQ(run.screen().cursor_column(), 1);
}

// Ctrl-C reaches the program as the break key (under wine, a console control event):
// "*Break*" after the typed 12, the closing line below it, and the end after a key.
TEST_F(WindowsConsole, CtrlCWhileTypingBreaks) {
  PlaxenRun run = start();
  ASSERT_TRUE(wait_for_raw_mode(run));
  ASSERT_TRUE(run.answer(5, "a ", "1"));
  ASSERT_TRUE(run.wait_for_prompt(6, "b "));
  // Under wine Ctrl-C comes as a signal, which may overtake the keys before it.
  run.send("12");
  ASSERT_TRUE(run.wait_until([](const Emulator& s) { return s.row_text(6) == "b ? 12"; },
                             "12 typed on row 6"));
  run.send(ctrl_c);
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) {
        return s.row_text(6) == "b ? 12*Break*" &&
               s.row_text(7) == "Hit any key to return to system";
      },
      "*Break* on row 6, the closing line on row 7"));
  ASSERT_TRUE(run.press_key_to_end());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  // The shell's line starts on the blank row below the closing line.
  EXPECT_EQ(run.screen().cursor_row(), 8);
  EXPECT_EQ(run.screen().cursor_column(), 1);
}

// Redirected input that never runs dry (/dev/zero: byte 0 types the character 254 until
// the line is full, then each group rings) still stops at Ctrl-C, with no key wait: the
// run ends, which it never would otherwise, and shows "*Break*". Where the report stands
// is wine's to draw: on a machine loaded by a CI run its console was seen drawing the
// report's row as the terminal's first row, so any row counts.
TEST_F(WindowsConsole, CtrlCBreaksInputThatNeverRunsDry) {
  LaunchOptions options = under_wine(program_);
  options.standard_input = "/dev/zero";
  PlaxenRun run(PLAXEN_WINE_RUN, options);
  ASSERT_TRUE(run.wait_until([](const Emulator& s) { return s.row_text(6).size() > 10; },
                             "the line running on to row 6"));
  run.send(ctrl_c);
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) {
        for (int row = 1; row <= 25; ++row) {
          if (s.row_text(row).find("*Break*") != std::string::npos) return true;
        }
        return false;
      },
      "*Break* after the line"));
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
}

}  // namespace
}  // namespace e2e
