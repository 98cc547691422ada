/*
 * Drives the console machine as a user would and judges what it shows. Text becomes single key
 * presses; the waiting functions then poll the guest's screen or status until it matches or time
 * runs out. answer_all() walks a scenario's rows and, for each prompt, waits for it before typing,
 * so that keys do not run ahead of the program. ExpectedScreen holds a full grid of cells, filled
 * row by row, and compares it with a screen read from the guest.
 */
#include "console_run.h"

#include <map>
#include <optional>
#include <thread>

namespace vm {

namespace scenarios = plaxen::scenarios;

std::string key_for(char character) {
  static const std::map<char, std::string> others = {
      {' ', "spc"},   {'-', "minus"}, {'+', "shift-equal"}, {'.', "dot"},
      {',', "comma"}, {'=', "equal"}, {'*', "shift-8"},     {'/', "slash"}};
  if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9')) {
    return std::string(1, character);
  }
  // QEMU names keys, not characters, so a capital is its lower-case key with shift: 'Q' gives
  // "shift-q".
  if (character >= 'A' && character <= 'Z') {
    return "shift-" + std::string(1, static_cast<char>(character - 'A' + 'a'));
  }
  const auto found = others.find(character);
  // An unknown character fails the test but still yields a valid key name, so typing goes on.
  if (found == others.end()) ADD_FAILURE() << "no key types '" << character << "'";
  return found == others.end() ? "spc" : found->second;
}

void type(ConsoleMachine& machine, std::string_view text) {
  for (const char character : text) machine.press(key_for(character));
}

testing::AssertionResult wait_until(ConsoleMachine& machine, const Condition& condition,
                                    std::string_view what, std::chrono::seconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::optional<ConsoleScreen> screen;
  // The screen is read at least once, even with a timeout of zero. The limit is checked only
  // between readings, so a slow reading can carry the wait past it.
  do {
    screen = machine.screen();
    // A reading that failed counts as "not yet" and is tried again; if the last one failed too,
    // the message says "not read".
    if (screen && condition(*screen)) return testing::AssertionSuccess();
    std::this_thread::sleep_for(30ms);
  } while (Clock::now() < deadline);
  return testing::AssertionFailure()
         << "timed out waiting for " << what
         << "; the screen: " << (screen ? "\n" + screen->describe() : "not read");
}

testing::AssertionResult wait_for_status(ConsoleMachine& machine, std::string_view status,
                                         std::chrono::seconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::string last;
  do {
    last = machine.status();
    if (last == status) return testing::AssertionSuccess();
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < deadline);
  return testing::AssertionFailure() << "expected \"" << status << "\", got \"" << last << "\"";
}

testing::AssertionResult wait_for_prompt(ConsoleMachine& machine, int row,
                                         std::string_view prompt) {
  // row_text() leaves out trailing blanks, so the space after the question mark cannot be
  // compared. The cursor stands in for it: "a ? " fills columns 1 to 4, which puts the cursor at
  // 5.
  const std::string shown = std::string(prompt) + "?";
  return wait_until(
      machine,
      [&](const ConsoleScreen& s) {
        return s.row_text(row) == shown && s.cursor_row() == row && s.cursor_column() == 5;
      },
      "the prompt \"" + shown + " \" on row " + std::to_string(row) + " waiting for a line");
}

testing::AssertionResult answer(ConsoleMachine& machine, int row, std::string_view prompt,
                                std::string_view line) {
  // Success means that the prompt was there and the keys were sent, not that the program took the
  // line.
  testing::AssertionResult ready = wait_for_prompt(machine, row, prompt);
  if (!ready) return ready;
  type(machine, line);
  machine.press("ret");
  return ready;
}

testing::AssertionResult answer_all(ConsoleMachine& machine, const Scenario& scenario) {
  std::size_t next_line = 0;
  for (const Row& row : scenario.rows) {
    const std::optional<std::string> prompt = scenarios::prompt_of(row);
    // Rows that are not prompts use up no typed line.
    if (!prompt) continue;
    // Checked before lines[next_line++] below, which would otherwise read past the end.
    if (next_line == scenario.lines.size()) {
      return testing::AssertionFailure() << "more prompt rows than typed lines";
    }
    testing::AssertionResult answered =
        answer(machine, row.row, *prompt, scenario.lines[next_line++]);
    if (!answered) return answered;
  }
  return testing::AssertionSuccess();
}

ConsoleMachine& shared_machine() {
  // Built once, on the first call. A machine that failed to boot is kept and not tried again, so
  // later tests fail at ready() with the same reason.
  static ConsoleMachine machine(boot_files_from_environment());
  return machine;
}

void ConsoleTest::SetUp() {
  // The boot is checked first, so its detailed reason is shown rather than a mere "no answer"; a
  // failed assertion here also keeps the test's body from running.
  ASSERT_TRUE(machine_.ready());
  ASSERT_TRUE(machine_.start_program());
}

ExpectedScreen::ExpectedScreen(const std::vector<Row>& rows) {
  for (const Row& row : rows) with_row(row);
}

ExpectedScreen& ExpectedScreen::with_row(const Row& row) {
  // Writes the full width, with blanks after the text, so nothing expected there earlier survives.
  // Each byte of the text is one cell, and what goes beyond column 80 is dropped.
  for (int column = 1; column <= columns_; ++column) {
    const auto at = static_cast<std::size_t>(column - 1);
    const char character = at < row.text.size() ? row.text[at] : ' ';
    with_cell(row.row, column, static_cast<std::uint8_t>(character), row.colour, false);
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::with_farewell() {
  constexpr std::uint8_t heart = 3;
  const int row = scenarios::farewell_row;
  // Clears the row first, so that the cells after the words are expected blank.
  with_row({row, "", 0});
  for (int column = 1; column <= scenarios::hidden_hearts; ++column) {
    // Colour 0 on the black background is what hides the hearts, yet shown_by() still checks their
    // code and colour.
    with_cell(row, column, heart, 0, false);
  }
  const std::string_view words = scenarios::farewell_words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    with_cell(row, scenarios::hidden_hearts + 1 + static_cast<int>(i),
              static_cast<std::uint8_t>(words[i]), scenarios::farewell_colour, true);
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::with_cell(int row, int column, std::uint8_t code, int colour,
                                          bool blink) {
  // Rows and columns count from 1 and are not checked: row 2, column 1 is index 80, and row 25,
  // column 80 is 1999, the last cell.
  cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)] = {code, colour, blink};
  return *this;
}

testing::AssertionResult ExpectedScreen::shown_by(const ConsoleScreen& screen) const {
  // The size goes first because cell() returns a blank outside the screen, which would pass for an
  // expected blank.
  if (screen.rows() != rows_ || screen.columns() != columns_) {
    return testing::AssertionFailure()
           << "the console is " << screen.columns() << "x" << screen.rows();
  }
  std::string faults;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const Cell& want = cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
      const ConsoleCell got = screen.cell(row, column);
      const bool blank = want.code == ' ';
      // A blank's foreground cannot be seen, so a space passes with attribute 0x07 as well as
      // 0x00, but not with 0x17, whose background is 1.
      if (got.code == want.code && got.background() == 0 && got.blinks() == want.blink &&
          (blank || got.foreground() == want.colour)) {
        continue;
      }
      // Mismatches are gathered over the whole grid, so one failure shows them all.
      faults += "row " + std::to_string(row) + ", column " + std::to_string(column) + ": code " +
                std::to_string(got.code) + " attribute " + std::to_string(got.attribute) +
                ", expected code " + std::to_string(want.code) +
                (blank ? " on black" : " colour " + std::to_string(want.colour)) +
                (want.blink ? ", blinking" : "") + "\n";
    }
  }
  if (faults.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << faults << screen.describe();
}

}  // namespace vm
