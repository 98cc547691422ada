// The edges of a run on a terminal: a standard stream closed at start, where the shell's
// next line starts, the cursor style given back, keys typed before the keyboard mode is
// set, and a terminal smaller than the screen.
#include <regex>

#include "plaxen_run.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

const std::regex end_of_input_report(
    "Input past end of file in module PLAXEN   at address [0-9A-F]{4}:[0-9A-F]{4}");

// `plaxen <&-` on a terminal: no descriptor of the program's own stands in for standard
// input; the input has ended, so the first entry stops with error 62 and no key wait.
TEST(ClosedInput, IsAnInputThatHasEnded) {
  LaunchOptions options;
  options.close_input = true;
  PlaxenRun run(options);
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  EXPECT_EQ(run.screen().row_text(5), "a ?");
  EXPECT_TRUE(std::regex_match(run.screen().row_text(6), end_of_input_report))
      << run.screen().dump();
  EXPECT_EQ(run.screen().row_text(7), "");
  EXPECT_TRUE(terminal_given_back(run));
}

}  // namespace
}  // namespace e2e
