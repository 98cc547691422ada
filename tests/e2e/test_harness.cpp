// The harness itself, against small commands whose output is known: what the emulator
// reads back, and how the session runs, stops and ends a job.
#include <signal.h>

#include <optional>

#include "pty_session.h"

namespace e2e {
namespace {

LaunchOptions shell_options(std::string script) {
  LaunchOptions options;
  options.arguments = {"-c", std::move(script)};
  options.environment.push_back("PATH=/usr/bin:/bin");
  return options;
}

// Each test runs printf with a format and reads the screen it leaves.
struct Printed : testing::Test {
  std::optional<PtySession> session;
  void print(std::string format) {
    session.emplace("/usr/bin/printf", LaunchOptions{.arguments = {std::move(format)}});
    ASSERT_TRUE(session->wait_for_exit());
  }
  const Emulator& screen() const { return session->screen(); }
};

// Colours come back as PC colour numbers: SGR 31 (the terminal's red) is PC 4, SGR 94
// (bright blue) is PC 9, SGR 33 (yellow, PC brown) is 6, SGR 96 (bright cyan) is 11.
TEST_F(Printed, ColoursBlinkAndGlyphs) {
  print("\\033[31;40mR\\033[94;5mB\\033[0;33;40mY\\033[96mC\\033[0m\\342\\231\\245");
  const struct {
    int column;
    const char* text;
    int foreground;
    int background;
    bool blink;
  } expected[] = {
      {1, "R", 4, 0, false},  {2, "B", 9, 0, true},    {3, "Y", 6, 0, false},
      {4, "C", 11, 0, false}, {5, "♥", -1, -1, false}, {6, " ", -1, -1, false},
  };
  for (const auto& e : expected) {
    const CellView cell = screen().cell(1, e.column);
    EXPECT_EQ(cell.text, e.text) << "column " << e.column;
    EXPECT_EQ(cell.foreground, e.foreground) << "column " << e.column;
    EXPECT_EQ(cell.background, e.background) << "column " << e.column;
    EXPECT_EQ(cell.blink, e.blink) << "column " << e.column;
  }
  EXPECT_EQ(screen().row_text(1), "RBYC♥");
  EXPECT_TRUE(screen().pen().is_default());
}

TEST_F(Printed, PenLeftSetIsReported) {
  print("\\033[5;92;40mx");
  const PenView pen = screen().pen();
  EXPECT_FALSE(pen.is_default());
  EXPECT_EQ(pen.foreground, 10);
  EXPECT_EQ(pen.background, 0);
  EXPECT_TRUE(pen.blink);
}

// DECSCUSR 4 is a steady underline, 2 a steady block, 0 the terminal's default (a
// blinking block); DECTCEM hides and shows the cursor.
TEST_F(Printed, CursorPositionVisibilityAndShape) {
  print("\\033[?25l\\033[4 q\\033[7;12H");
  EXPECT_EQ(screen().cursor_row(), 7);
  EXPECT_EQ(screen().cursor_column(), 12);
  EXPECT_FALSE(screen().cursor_visible());
  EXPECT_EQ(screen().cursor_shape(), CursorShape::underline);
  EXPECT_FALSE(screen().cursor_blink());
}

TEST_F(Printed, DefaultCursorShapeIsBlinkingBlock) {
  print("\\033[2 q\\033[0 q\\033[?25h");
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(screen().cursor_shape(), CursorShape::block);
  EXPECT_TRUE(screen().cursor_blink());
}

TEST_F(Printed, AlternateScreenIsNoticedEvenWhenLeftAgain) {
  print("main");
  EXPECT_FALSE(screen().alternate_screen_entered());
  print("\\033[?1049hother\\033[?1049l");
  EXPECT_TRUE(screen().alternate_screen_entered());
  EXPECT_EQ(screen().row_text(1), "");
}

// The old mode 47, also among other modes, is an alternate screen too.
TEST(Emulator, OldAlternateScreenModeIsNoticed) {
  for (const std::string_view bytes : {"\x1b[?47h", "\x1b[?1;47h", "\x1b[?1047h"}) {
    Emulator whole(25, 80);
    whole.feed(bytes);
    EXPECT_TRUE(whole.alternate_screen_entered()) << bytes.substr(1);
    Emulator split(25, 80);
    split.feed(bytes.substr(0, 4));
    split.feed(bytes.substr(4));
    EXPECT_TRUE(split.alternate_screen_entered()) << bytes.substr(1) << " split";
  }
  Emulator other(25, 80);
  other.feed("\x1b[?147h\x1b[?25h\x1b[47m");
  EXPECT_FALSE(other.alternate_screen_entered());
}

TEST_F(Printed, BellsAndBytesAreCounted) {
  print("ab\\007\\007");
  EXPECT_EQ(screen().bells(), 2);
  EXPECT_EQ(session->bytes_received(), 4U);
}

// The terminal answers a cursor position report (DSR 6) through the program's input.
TEST(Session, TerminalRepliesReachTheProgram) {
  PtySession session("/bin/sh", shell_options("stty raw -echo; printf '\\033[2;3H\\033[6n';"
                                              " head -c 6 | od -An -c"));
  EXPECT_TRUE(session.wait_until(
      [](const Emulator& s) { return s.row_text(2).find("2   ;   3   R") != std::string::npos; },
      "the report of row 2, column 3"));
}

TEST(Session, KeysAndExitStatus) {
  PtySession session("/bin/sh", shell_options("read line; exit $((line + 1))"));
  session.send("41\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.status().kind, JobStatus::Kind::exited);
  EXPECT_EQ(session.status().value, 42);
  EXPECT_EQ(session.screen().row_text(1), "41");  // the terminal's own echo
}

TEST(Session, TimeoutNamesTheConditionAndShowsTheScreen) {
  PtySession session("/bin/sh", shell_options("echo ready; sleep 5"));
  const testing::AssertionResult result = session.wait_until(
      [](const Emulator& s) { return s.row_text(1) == "never"; }, "the word never", 200ms);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("the word never"), std::string::npos) << message;
  EXPECT_NE(message.find(" 1|ready"), std::string::npos) << message;
  EXPECT_NE(message.find("running"), std::string::npos) << message;
}

TEST(Session, ChangedSettingsAreSeenAfterTheEnd) {
  PtySession session("/bin/sh", shell_options("stty -echo -icanon"));
  ASSERT_TRUE(session.wait_for_exit());
  const std::string difference =
      termios_difference(session.initial_settings(), session.terminal_settings());
  EXPECT_NE(difference.find("c_lflag"), std::string::npos) << difference;
  EXPECT_EQ(termios_difference(session.initial_settings(), session.initial_settings()), "");
}

// The job's group is not orphaned, so a stop signal with its default action stops it.
TEST(Session, JobControlStopsContinuesAndKills) {
  PtySession session("/bin/sleep", {.arguments = {"30"}});
  session.signal(SIGTSTP);
  ASSERT_TRUE(session.wait_for_stop());
  EXPECT_EQ(session.status().value, SIGTSTP);
  session.signal(SIGCONT);
  session.signal(SIGTERM);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.status().kind, JobStatus::Kind::killed);
  EXPECT_EQ(session.status().value, SIGTERM);
}

TEST(Session, BlockedJobIsSeen) {
  PtySession session("/bin/sh", shell_options("read line"));
  ASSERT_TRUE(session.wait_until_blocked());
  EXPECT_EQ(session.status().kind, JobStatus::Kind::running);
  session.send("\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_FALSE(session.wait_until_blocked(100ms));
}

TEST(Session, SizeIsThatOfTheTerminal) {
  PtySession session("/bin/sh", shell_options("stty size"));
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.screen().row_text(1), "25 80");
}

}  // namespace
}  // namespace e2e
