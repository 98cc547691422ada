// plaxen on a terminal that cannot place its cursor (TERM dumb, empty or unset: an editor's
// shell buffer, a serial line): the terminal gets the bytes a redirected standard output
// gets, with no control sequence, and the typed text echoed as it is typed.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plaxen_run.h"
#include "redirected_output.h"
#include "temporary_path.h"

namespace e2e {
namespace {

using namespace plaxen::scenarios;

// The environment of the pty tests with TERM as given (nullptr: not set at all).
LaunchOptions with_term(const char* term) {
  LaunchOptions options;
  std::erase_if(options.environment, [](const std::string& v) { return v.starts_with("TERM="); });
  if (term != nullptr) options.environment.push_back(std::string("TERM=") + term);
  return options;
}

// What the program wrote, with the terminal's own CR before each LF (its output
// processing turns every LF into CR LF) taken out again.
std::string written(const PlaxenRun& run) {
  std::string bytes = run.output();
  for (std::size_t at; (at = bytes.find("\r\r\n")) != std::string::npos;) bytes.erase(at, 1);
  return bytes;
}

// Types each of `keys` once the program waits for a key again.
testing::AssertionResult type_each(PlaxenRun& run, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (testing::AssertionResult read = run.wait_until_input_read(); !read) return read;
    run.send(key);
  }
  return testing::AssertionSuccess();
}

TEST(PlainTerminal, GetsTheLinesOfARedirectedRunAndNoControlSequence) {
  for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term == nullptr ? "TERM not set" : std::string("TERM=") + term);
    PlaxenRun run(with_term(term));
    ASSERT_TRUE(type_each(run, {"1\r", "1\r", "-3\r", "1\r", "-1\r", "-1\r"}));
    ASSERT_TRUE(run.wait_for_exit());
    EXPECT_EQ(run.output().find('\x1b'), std::string::npos) << run.output();
    EXPECT_EQ(written(run), standard_run_output);
    EXPECT_TRUE(terminal_given_back(run));
  }
}

// Each key's effect is echoed as plain text: characters as they come, and a change
// before the end taken back with Backspace, blank, Backspace and written again.
TEST(PlainTerminal, EchoesTheLineAsItIsEdited) {
  PlaxenRun run(with_term("dumb"));
  const std::string home = "\x0b";  // Ctrl-K
  ASSERT_TRUE(type_each(run, {"1", "2", std::string(backspace), "3", home, "9", "\x15", "5", "\r",
                              "1\r", "1\r", "1\r", "1\r", "2\r"}));
  ASSERT_TRUE(run.wait_for_exit());
  const std::string first_entry = "a ? 12\b \b3\b \b\b \b93\b \b\b \b5\r\n";
  EXPECT_NE(written(run).find(title + first_entry + "b ? 1\r\n"), std::string::npos)
      << written(run);
  EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
}

// Lines ended as an editor's shell buffer sends them (LF), as a terminal's Enter (CR) or
// with both at once (CR LF, one Enter): the six entries of the standard run.
TEST(PlainTerminal, TakesLinesEndedByLfCrOrCrLf) {
  PlaxenRun run(with_term("dumb"));
  ASSERT_TRUE(type_each(run, {"1\n", "1\r\n", "-3\r", "1\n", "-1\r\n", "-1\n"}));
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(written(run), standard_run_output);
}

// With standard output a file the keys still come from that terminal, lines ended by LF
// too: the file gets the standard run.
TEST(PlainTerminal, TakesLfLinesWithTheOutputToAFile) {
  TemporaryPath output;
  LaunchOptions options = with_term("dumb");
  options.standard_output = output.path();
  PlaxenRun run(options);
  ASSERT_TRUE(type_each(run, {"1\n", "1\n", "-3\n", "1\n", "-1\n", "-1\n"}));
  ASSERT_TRUE(run.wait_for_exit());
  std::ifstream file(output.path(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), standard_run_output);
}

// Ctrl-C at an entry: "*Break*" after the typed text, then a line end of its own so that
// the shell's prompt starts a new line (a redirected output ends at the report).
TEST(PlainTerminal, BreakEndsTheLineForTheShell) {
  PlaxenRun run(with_term("dumb"));
  ASSERT_TRUE(type_each(run, {"1\r", "1", "2", "\x03"}));
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(written(run), title + "a ? 1\r\nb ? 12*Break*\r\n");
  EXPECT_TRUE(terminal_given_back(run));
}

}  // namespace
}  // namespace e2e
