// plaxen on the console of the virtual machine in terms of the shared scenarios: typing at
// its prompts with the keyboard, waiting for what the screen shows, and comparing the
// screen with a scenario's rows cell for cell.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console_machine.h"
#include "scenarios.h"

namespace vm {

using plaxen::scenarios::Row;
using plaxen::scenarios::Scenario;

// The one machine of the test program, booted at its first use and powered off at exit.
ConsoleMachine& shared_machine();

// Each test starts plaxen anew on the shared machine.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override;
  ConsoleMachine& machine_ = shared_machine();
};

// The key that types `character` on the kernel's built-in US keymap, by QEMU's name.
std::string key_for(char character);
// Types `text` a key at a time.
void type(ConsoleMachine& machine, std::string_view text);

using Condition = std::function<bool(const ConsoleScreen&)>;
// Reads the screen until `condition` holds on it; on a timeout the failure names `what`
// and shows the last screen.
testing::AssertionResult wait_until(ConsoleMachine& machine, const Condition& condition,
                                    std::string_view what, std::chrono::seconds timeout = 60s);
// Waits until the machine's answer to "status" is `status` ("ended 0", say).
testing::AssertionResult wait_for_status(ConsoleMachine& machine, std::string_view status,
                                         std::chrono::seconds timeout = 60s);

// The prompt ("a ", "b " or "c ") with its "? " at column 1 of `row`, the cursor after it.
testing::AssertionResult wait_for_prompt(ConsoleMachine& machine, int row, std::string_view prompt);
// Waits for the prompt on `row`, then types `line` and Enter.
testing::AssertionResult answer(ConsoleMachine& machine, int row, std::string_view prompt,
                                std::string_view line);
// Answers every prompt row of the scenario, in order, with its typed lines and Enter.
testing::AssertionResult answer_all(ConsoleMachine& machine, const Scenario& scenario);

// What each cell must show: a character (its font position) and, unless it is blank, its
// colour and blink. Every cell's background is black.
class ExpectedScreen {
 public:
  // The scenario's rows in their colours, every other cell blank.
  explicit ExpectedScreen(const std::vector<Row>& rows);
  // The row the march leaves: hidden hearts (black on black), the words blinking red.
  ExpectedScreen& with_farewell();
  // Text at column 1 of `row` in `colour`, over what was expected there.
  ExpectedScreen& with_row(const Row& row);
  ExpectedScreen& with_cell(int row, int column, std::uint8_t code, int colour, bool blink);
  testing::AssertionResult shown_by(const ConsoleScreen& screen) const;

 private:
  struct Cell {
    std::uint8_t code = ' ';
    int colour = 0;
    bool blink = false;
  };
  static constexpr int rows_ = 25;
  static constexpr int columns_ = 80;
  std::vector<Cell> cells_ = std::vector<Cell>(rows_ * columns_);
};

}  // namespace vm
