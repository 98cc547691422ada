// The line editor with a redirected standard input, and its echo when either stream is
// redirected, on the in-memory platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_editor_fixture.h"

namespace plaxen::line_editor_test {
namespace {

// Lines end at 13 and at 10. The platform gives the 10 of a 13 10 away with its 13, so
// here a 10 after a 13 is a line end of its own.
TEST(LineEditorRedirected, LineEnds) {
  struct LineEndCase {
    const char* input;
    std::vector<Text> lines;
  };
  const std::vector<LineEndCase> cases = {
      {"1\r2\r", {"1", "2"}},       {"1\n2\n", {"1", "2"}},       {"1\r\r2\r", {"1", "", "2"}},
      {"1\n\n2\n", {"1", "", "2"}}, {"1\n\r2\r", {"1", "", "2"}}, {"1\r\n2\r", {"1", "", "2"}},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(c.input);
    Line line(5, false);
    line.platform.type(c.input);
    for (const Text& expected : c.lines) EXPECT_EQ(edit_line(line.console), expected);
    EXPECT_THROW(edit_line(line.console), ProgramEnd);  // the input has ended
  }
}

TEST(LineEditorRedirected, ByteMeanings) {
  struct ByteCase {
    std::string input;  // Enter follows
    Text text;
    int bells;
  };
  const std::vector<ByteCase> cases = {
      {"12\x1b"
       "3",
       "3", 0},  // 27 erases the line
      {std::string("1\0"
                   "2",
                   3),
       "1\xfe"
       "2",
       0},                    // 0 is character 254
      {"1\xfd", "1\xfd", 0},  // 253 is a character
      {"1\xfe"
       "2",
       "12", 1},  // 254 rings
      {"12\x0b"
       "3",
       "32", 0},  // control bytes edit: Ctrl-K is Home
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.text);
    Line line(5, false);
    line.platform.type(c.input + "\r");
    EXPECT_EQ(edit_line(line.console), c.text);
    EXPECT_EQ(line.platform.bells, c.bells);
  }
}

// Redirected input is taken in full groups of 16 whatever the timing: the 16th group
// (characters 241 to 256) is refused, the 4 after it go in. From the keyboard, one key at
// a time, the line fills to 255.
TEST(LineEditorRedirected, GroupsOf16) {
  Line redirected(5, false);
  redirected.press(keys({digits(260), "\r"}));
  EXPECT_EQ(edit_line(redirected.console), digits(240) + digits(260).substr(256));
  EXPECT_EQ(redirected.platform.bells, 1);

  Line keyboard;
  EXPECT_EQ(keyboard.enter_line(keys({digits(260)})), digits(255));
  EXPECT_EQ(keyboard.platform.bells, 5);
}

// The end of the input: the cursor goes to the end of the text, then error 62 is reported
// from there.
TEST(LineEditorRedirected, EndOfInputRaisesError62) {
  Line line(5, false);
  line.platform.type(digits(80) + "\x0b");  // Ctrl-K: the cursor back at the start
  EXPECT_THROW(edit_line(line.console), ProgramEnd);
  EXPECT_EQ(testing::row_text(line.console.screen, 5), "a ? " + digits(76));
  EXPECT_EQ(testing::row_text(line.console.screen, 7).substr(0, 53),
            "Input past end of file in module PLAXEN   at address ");
}

// The echo goes to the screen unless both streams are redirected; a redirected standard
// output receives the entered line when Enter is pressed.
TEST(LineEditorRedirected, EchoAndEnteredLine) {
  struct EchoCase {
    bool input_terminal;
    bool output_terminal;
    bool echo;
  };
  for (const EchoCase c :
       {EchoCase{false, true, true}, EchoCase{true, false, true}, EchoCase{false, false, false}}) {
    SCOPED_TRACE(std::string("input ") + (c.input_terminal ? "keyboard" : "redirected") +
                 ", output " + (c.output_terminal ? "screen" : "redirected"));
    Line line(5, c.input_terminal, c.output_terminal);
    EXPECT_EQ(line.enter_line(keys({"123", character(29), backspace})), "13");  // 29: Left
    const TextScreen expected = c.echo ? line.expected("13 ", 1) : line.before;
    EXPECT_EQ(testing::screen_difference(expected, line.console.screen), "");
    EXPECT_EQ(line.platform.output, c.output_terminal ? "" : "13");
  }
}

}  // namespace
}  // namespace plaxen::line_editor_test
