// plaxen in the pseudo-terminal: typing at its prompts and reading its screen in terms of
// the dialogue's rows, shared by the scenario tests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty_session.h"
#include "scenarios.h"

namespace e2e {

using plaxen::scenarios::Row;
using plaxen::scenarios::Scenario;

inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view backspace = "\x7f";
inline constexpr std::string_view ctrl_c = "\x03";
inline constexpr std::string_view insert_key = "\x1b[2~";  // as xterm sends it

// The farewell row after the march: 29 hidden hearts, then the words of the farewell.
inline constexpr int farewell_row = plaxen::scenarios::farewell_row;
inline constexpr std::string_view farewell_words = plaxen::scenarios::farewell_words;
inline constexpr std::string_view heart = "\u2665";

// The scenario as it stands once its first line has been typed by hand: without the first
// prompt row and the first line, for `answer_all`.
Scenario after_first_line(Scenario scenario);

class PlaxenRun : public PtySession {
 public:
  explicit PlaxenRun(LaunchOptions options = {}) : PtySession(PLAXEN_BINARY, options) {}
  // Another program in plaxen's place: the Windows build under wine, say.
  PlaxenRun(std::string program, LaunchOptions options)
      : PtySession(std::move(program), std::move(options)) {}

  // Waits until the prompt ("a ", "b " or "c ") with its "? " stands at column 1 of `row`
  // and the cursor waits after it, and the program has read what the terminal sent it;
  // `answer` then types `line` and Enter.
  testing::AssertionResult wait_for_prompt(int row, std::string_view prompt);
  testing::AssertionResult answer(int row, std::string_view prompt, std::string_view line);
  // Answers every prompt row of the scenario, in order, with its typed lines.
  testing::AssertionResult answer_all(const Scenario& scenario);
  // The run is over: the farewell's words are shown and the cursor is back, at column 1
  // of `shell_row`, where the shell's next line starts.
  testing::AssertionResult wait_for_march_end(int shell_row = farewell_row + 1);
  // Presses a key until the job ends: a key typed before the wait starts may be thrown
  // away as typed ahead, as the closing key wait does.
  testing::AssertionResult press_key_to_end();
};

using plaxen::scenarios::shell_row_after_march;

// The rows a scenario lists, their colours, and every other row of the screen blank;
// `skip_row` (0 for none) is left out of the comparison. Every cell of the screen (the
// terminal's top-left 80x25) has background 0.
testing::AssertionResult shows_rows(const Emulator& screen, const std::vector<Row>& rows,
                                    int skip_row = 0);
// Row 15 as the march leaves it: hidden hearts in columns 1-29, the blinking red words
// in columns 30-63, the rest blank.
testing::AssertionResult shows_farewell(const Emulator& screen);
// The terminal as the user had it: the settings before the run, the cursor shown in the
// style it had before the run, the attributes reset, the main screen only.
testing::AssertionResult terminal_given_back(const PtySession& session);

// The orderly end after the last answer: the march ends, the program exits with status 0,
// the screen shows `rows` above the farewell row and the farewell, and the terminal is
// given back. Each fault is a failure of the calling test.
void expect_orderly_end(PlaxenRun& run, const std::vector<Row>& rows);

}  // namespace e2e
