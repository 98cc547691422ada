/*
 * Plays a user at the program's prompts and judges the screen left behind. The waits hand
 * `wait_until` a condition on the emulator's cells and cursor, and `answer` types only after its
 * prompt is ready, so typing and output stay in step. The checks collect their faults as text,
 * which `verdict` turns into a test result with a dump of the screen. `expect_orderly_end` joins
 * both halves: it waits for the last screen and the exit before it compares, as the cells may
 * change until then.
 */
#include "plaxen_run.h"

#include <algorithm>
#include <optional>

namespace e2e {
namespace {

using plaxen::scenarios::prompt_of;

std::string describe_cell(const CellView& cell) {
  return "'" + cell.text + "' colour " + std::to_string(cell.foreground) + " on " +
         std::to_string(cell.background) + (cell.blink ? ", blinking" : "");
}

// The program's screen, at the terminal's top left; a larger terminal shows more cells.
constexpr int screen_rows = 25;
constexpr int screen_columns = 80;

// Compares one row: its characters, and for every character that is not blank its colour
// and blink; every cell of the row within the screen on background 0.
void compare_row(const Emulator& screen, int row, std::string text, int colour, bool blink,
                 std::string& faults) {
  // For a text with nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the
  // whole string is erased.
  text.erase(text.find_last_not_of(' ') + 1);  // trailing blanks look like empty cells
  const std::string shown = screen.row_text(row);
  if (shown != text) {
    faults += "row " + std::to_string(row) + ": expected \"" + text + "\", got \"" + shown + "\"\n";
    return;
  }
  for (int column = 1; column <= std::min(screen.columns(), screen_columns); ++column) {
    const CellView cell = screen.cell(row, column);
    const bool blank = cell.text == " ";
    // A blank shows neither foreground nor blink, so only its background counts: a space in colour
    // 7 on 0 passes, one on the default -1 is a fault.
    if (cell.background != 0 || (!blank && (cell.foreground != colour || cell.blink != blink))) {
      faults += "row " + std::to_string(row) + ", column " + std::to_string(column) + ": " +
                describe_cell(cell) + ", expected colour " + std::to_string(colour) + " on 0" +
                (blink ? ", blinking" : "") + "\n";
      return;
    }
  }
}

testing::AssertionResult verdict(const std::string& faults, const Emulator& screen) {
  if (faults.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << faults << screen.dump();
}

}  // namespace

Scenario after_first_line(Scenario scenario) {
  // The row and the line are removed independently, so either may be missing. Rows before the
  // first prompt stay; `answer_all` passes over them.
  const auto first_prompt = std::find_if(scenario.rows.begin(), scenario.rows.end(),
                                         [](const Row& row) { return prompt_of(row).has_value(); });
  if (first_prompt != scenario.rows.end()) scenario.rows.erase(first_prompt);
  if (!scenario.lines.empty()) scenario.lines.erase(scenario.lines.begin());
  return scenario;
}

testing::AssertionResult PlaxenRun::wait_for_prompt(int row, std::string_view prompt) {
  const std::string shown = std::string(prompt) + "? ";
  // The prompt "a " becomes "a ? ", 4 characters in columns 1 to 4, so the cursor has to wait in
  // column 5.
  const int column = static_cast<int>(shown.size()) + 1;
  // Text and cursor are tested together, because output can arrive in pieces: the prompt may be
  // there while the cursor is still hidden or elsewhere.
  testing::AssertionResult shown_prompt = wait_until(
      [&](const Emulator& s) {
        return s.text(row, 1, column - 1) == shown && s.cursor_row() == row &&
               s.cursor_column() == column && s.cursor_visible();
      },
      "the prompt \"" + shown + "\" on row " + std::to_string(row) + " waiting for a line");
  // The first frame comes before the terminal's replies are read: once they are, the
  // cursor style they report is what the program gives back at every way out.
  return shown_prompt ? wait_until_input_read() : shown_prompt;
}

testing::AssertionResult PlaxenRun::answer(int row, std::string_view prompt,
                                           std::string_view line) {
  testing::AssertionResult ready = wait_for_prompt(row, prompt);
  if (ready) send(std::string(line) + std::string(enter));
  return ready;
}

testing::AssertionResult PlaxenRun::answer_all(const Scenario& scenario) {
  std::size_t next_line = 0;
  for (const Row& row : scenario.rows) {
    const std::optional<std::string> prompt = prompt_of(row);
    if (!prompt) continue;
    // Tested before the line is used: with three prompt rows and two lines, the third prompt finds
    // next_line at 2 and fails here instead of reading past the end.
    if (next_line == scenario.lines.size()) {
      return testing::AssertionFailure() << "more prompt rows than typed lines";
    }
    testing::AssertionResult answered = answer(row.row, *prompt, scenario.lines[next_line++]);
    if (!answered) return answered;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PlaxenRun::wait_for_march_end(int shell_row) {
  return wait_until(
      [shell_row](const Emulator& s) {
        // The 34 cells from column 30 end at column 63. The words can be complete before the
        // program is done, so the cursor must also be back on the shell's row.
        return s.text(farewell_row, 30, 34) == farewell_words && s.cursor_visible() &&
               s.cursor_row() == shell_row && s.cursor_column() == 1;
      },
      "the end of the march: the farewell on row 15, the cursor shown at row " +
          std::to_string(shell_row) + ", column 1");
}

testing::AssertionResult PlaxenRun::press_key_to_end() {
  constexpr int attempts = 10;
  // Each round sends one key and gives the job a second to end, so the loop gives up after ten
  // keys, about ten seconds.
  for (int i = 0; i < attempts && !status().ended(); ++i) {
    send("k");
    if (wait_for_exit(1s)) return testing::AssertionSuccess();
  }
  // Reached when the job had already ended or the keys ran out; the short wait turns that state
  // into a result with its message.
  return wait_for_exit(1ms);
}

testing::AssertionResult shows_rows(const Emulator& screen, const std::vector<Row>& rows,
                                    int skip_row) {
  std::string faults;
  for (int row = 1; row <= std::min(screen.rows(), screen_rows); ++row) {
    if (row == skip_row) continue;
    const Row* expected = nullptr;
    for (const Row& r : rows) {
      // The search does not stop at a match: if two entries name the same row, the later one
      // counts.
      if (r.row == row) expected = &r;
    }
    // An unlisted row must be empty, on background 0. The colour 0 passed for it plays no part,
    // since blanks skip the foreground test.
    compare_row(screen, row, expected ? expected->text : "", expected ? expected->colour : 0, false,
                faults);
  }
  return verdict(faults, screen);
}

testing::AssertionResult shows_farewell(const Emulator& screen) {
  constexpr int hidden_columns = plaxen::scenarios::hidden_hearts;
  std::string faults;
  std::string hearts;
  for (int i = 0; i < hidden_columns; ++i) hearts += heart;
  if (screen.text(farewell_row, 1, hidden_columns) != hearts) {
    faults += "row 15, columns 1-29: expected 29 hearts, got \"" +
              screen.text(farewell_row, 1, hidden_columns) + "\"\n";
  }
  for (int column = 1; column <= hidden_columns; ++column) {
    const CellView cell = screen.cell(farewell_row, column);
    if (cell.foreground != 0 || cell.background != 0) {
      faults += "row 15, column " + std::to_string(column) + ": " + describe_cell(cell) +
                ", expected an invisible heart, colour 0 on 0\n";
      break;
    }
  }
  constexpr int red = plaxen::scenarios::farewell_colour;
  std::string rest;
  // Runs to the terminal's last column, not the screen's 80th, so stray text anywhere after the
  // words is a fault.
  for (int column = hidden_columns + 1; column <= screen.columns(); ++column) {
    rest += screen.cell(farewell_row, column).text;
  }
  rest.erase(rest.find_last_not_of(' ') + 1);
  if (rest != farewell_words) {
    faults += "row 15 from column 30: expected \"" + std::string(farewell_words) + "\", got \"" +
              rest + "\"\n";
  }
  // From 29 + 1 = 30 up to but not including 64, the columns of the 34 characters.
  for (int column = hidden_columns + 1; column < hidden_columns + 1 + 34; ++column) {
    const CellView cell = screen.cell(farewell_row, column);
    if (cell.text != " " && (cell.foreground != red || cell.background != 0 || !cell.blink)) {
      faults += "row 15, column " + std::to_string(column) + ": " + describe_cell(cell) +
                ", expected blinking red on 0\n";
      break;
    }
  }
  return verdict(faults, screen);
}

testing::AssertionResult terminal_given_back(const PtySession& session) {
  const Emulator& screen = session.screen();
  // Equal settings give an empty string. The checks below append to it, so one failure lists
  // everything that was not restored.
  std::string faults = termios_difference(session.initial_settings(), session.terminal_settings());
  if (!screen.cursor_visible()) faults += "the cursor is hidden\n";
  if (screen.cursor_shape() != session.initial_cursor_shape() ||
      screen.cursor_blink() != session.initial_cursor_blink()) {
    faults += "the cursor is a " + std::string(shape_name(screen.cursor_shape())) +
              (screen.cursor_blink() ? "" : ", steady") + ", not the user's " +
              std::string(shape_name(session.initial_cursor_shape())) +
              (session.initial_cursor_blink() ? "" : ", steady") + "\n";
  }
  if (!screen.pen().is_default()) faults += "the attributes are not reset\n";
  if (screen.alternate_screen_entered()) faults += "the alternate screen was entered\n";
  return verdict(faults, screen);
}

// The ASSERT macros return from this function only, so the calling test runs on after a failure
// here. They come first because comparing an unfinished screen would only add misleading faults.
void expect_orderly_end(PlaxenRun& run, const std::vector<Row>& rows) {
  ASSERT_TRUE(run.wait_for_march_end(shell_row_after_march(rows)));
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  // The farewell row is skipped because this comparison expects no blinking; `shows_farewell`
  // checks that row by itself.
  EXPECT_TRUE(shows_rows(run.screen(), rows, farewell_row));
  EXPECT_TRUE(shows_farewell(run.screen()));
  EXPECT_TRUE(terminal_given_back(run));
}

}  // namespace e2e
