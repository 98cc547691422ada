// The platform with redirected standard streams: the bytes of a pipe or a file as keys,
// with no byte taken beyond the last one used; SIGINT while a pipe is awaited; where the
// screen is shown when standard output is not the terminal; the display-only modes.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "platform/posix/descriptor_input.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_modes.h"
#include "pseudo_terminal.h"
#include "signal_setup.h"

namespace plaxen {
namespace {

Key character(std::uint8_t code) { return {Key::Kind::character, code}; }
constexpr Key end_of_input{Key::Kind::end_of_input, 0};

void write_all(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

using testing::drain;

// A pipe and an unlinked temporary file, closed at the end of the test.
class RedirectedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::alarm(10);  // a read that waits for ever fails the test instead of hanging it
    ASSERT_EQ(::pipe(pipe_), 0);
  }
  void TearDown() override {
    ::alarm(0);
    for (int fd : {pipe_[0], pipe_[1], file_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  // A file holding `bytes`, its position at `start`.
  int file_with(const std::string& bytes, off_t start = 0) {
    char name[] = "/tmp/plaxen-input-XXXXXX";
    file_ = ::mkstemp(name);
    ::unlink(name);
    write_all(file_, bytes);
    ::lseek(file_, start, SEEK_SET);
    return file_;
  }
  static std::string take(DescriptorInput& input, std::size_t count) {
    std::string taken;
    for (std::size_t i = 0; i < count; ++i) {
      const std::optional<Key> key = input.next_key();
      if (!key || key->kind != Key::Kind::character) break;
      taken += static_cast<char>(key->code);
    }
    return taken;
  }

  // Up to `count` keys, as the platform takes them from a pipe: while one is waiting.
  static std::string take_waiting(DescriptorInput& input, std::size_t count) {
    std::string taken;
    while (taken.size() < count && input.key_waiting()) {
      input.read();
      const std::optional<Key> key = input.next_key();
      if (!key || key->kind != Key::Kind::character) break;
      taken += static_cast<char>(key->code);
    }
    return taken;
  }

  int pipe_[2] = {-1, -1};
  int file_ = -1;
};

TEST_F(RedirectedInputTest, PipeIsReadOneByteAtATimeAndTheRestStaysInIt) {
  DescriptorInput input(pipe_[0]);
  EXPECT_FALSE(input.reads_ahead());
  EXPECT_FALSE(input.key_waiting());
  EXPECT_EQ(input.next_key(), std::nullopt) << "an empty pipe is waited for, not read";
  write_all(pipe_[1], std::string("1\x1b[A\0\xff\rrest", 11));
  // Escape sequences are no keys here: every byte, 0 and 255 included, comes as it is.
  EXPECT_EQ(take_waiting(input, 7), std::string("1\x1b[A\0\xff\r", 7));
  input.give_back();
  EXPECT_EQ(drain(pipe_[0]), "rest");
  ::close(pipe_[1]);
  pipe_[1] = -1;
  EXPECT_TRUE(input.key_waiting());
  input.read();
  EXPECT_EQ(input.next_key(), end_of_input);
  EXPECT_EQ(input.next_key(), end_of_input);
}

// The LF of a CR LF is taken with the CR, from a pipe too, whether it is there at once or
// comes later; no other byte after a CR is taken.
TEST_F(RedirectedInputTest, PipeTakesOnlyTheLineFeedAfterACarriageReturn) {
  struct Case {
    const char* name;
    std::string before;  // in the pipe before the keys are taken
    std::string after;   // written once the keys before have been taken
    std::string keys;    // every key given
    bool give_back;      // the run ends after the keys of `before`
    std::string left;    // what stays in the pipe
  };
  const Case cases[] = {
      {"line feeds there at once", "1\r\n2\r\n", "", "1\r2\r", false, ""},
      {"lone line feeds are keys", "1\n\r\r\n", "", "1\n\r\r", false, ""},
      {"a line feed that comes later", "1\r", "\n2", "1\r2", false, ""},
      {"the last line's line feed, come by the end", "1\r", "\nrest", "1\r", true, "rest"},
      {"another byte after the last carriage return", "1\r", "x", "1\r", true, "x"},
  };
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
      DescriptorInput input(ends[0]);
      write_all(ends[1], c.before);
      std::string keys = take_waiting(input, c.before.size());
      write_all(ends[1], c.after);
      if (c.give_back) {
        input.give_back();
      } else {
        keys += take_waiting(input, c.after.size());
      }
      EXPECT_EQ(keys, c.keys) << c.name;
    }
    EXPECT_EQ(drain(ends[0]), c.left) << c.name;
    ::close(ends[0]);
    ::close(ends[1]);
  }
}

// A file is read ahead with pread. Its position stands after the last completed line
// taken, its LF too, at every moment (what a killed run leaves); an orderly end moves it
// to just after the last byte used.
TEST_F(RedirectedInputTest, FilePositionFollowsTheCompletedLines) {
  struct Case {
    const char* name;
    std::string bytes;
    off_t start;
    std::string keys;  // the keys taken
    off_t running;     // the position while the input is in use
    off_t given_back;  // the position after `give_back`
  };
  const std::string block_and_more = std::string(5000, '7') + "\r\n8";
  // The CR is the last byte of the first block, its LF the first of the next.
  const std::string split_line_end = std::string(4095, '7') + "\r\n8";
  const Case cases[] = {
      {"mid-line", "12\r\n3", 0, "1", 0, 1},
      {"a line and part of the next", "1\r\n23\r\n", 0, "1\r2", 3, 4},
      {"after a line feed", "1\n2\n", 0, "1\n", 2, 2},
      {"carriage return with its line feed", "1\r\n2\r\n", 0, "1\r", 3, 3},
      {"carriage return alone", "1\r2\r", 0, "1\r", 2, 2},
      {"carriage return at the very end", "1\r", 0, "1\r", 2, 2},
      {"started where an earlier reader left it", "1\r\n2\r\n3", 3, "2\r", 6, 6},
      {"beyond the first block", block_and_more, 0, block_and_more.substr(0, 5001), 5002, 5002},
      {"line end split by the block end", split_line_end, 0, split_line_end.substr(0, 4096), 4097,
       4097},
      {"all of it, no line end", "12", 0, "12", 0, 2},
  };
  for (const Case& c : cases) {
    const int fd = file_with(c.bytes, c.start);
    {
      DescriptorInput input(fd);
      EXPECT_TRUE(input.reads_ahead()) << c.name;
      EXPECT_TRUE(input.key_waiting()) << c.name;
      EXPECT_EQ(take(input, c.keys.size()), c.keys) << c.name;
      EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), c.running) << c.name;
      input.give_back();
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), c.given_back) << c.name;
    ::close(fd);
    file_ = -1;
  }
}

TEST_F(RedirectedInputTest, EndOfFileIsAKeyThatRepeats) {
  DescriptorInput input(file_with("9"));
  EXPECT_EQ(input.next_key(), character('9'));
  EXPECT_EQ(input.next_key(), end_of_input);
  EXPECT_TRUE(input.key_waiting());
  EXPECT_EQ(input.next_key(), end_of_input);
}

// The platform over a pipe for standard input, a second pipe for standard output and,
// where a test needs one, a pseudo-terminal.
class RedirectedPlatformTest : public RedirectedInputTest {
 protected:
  void SetUp() override {
    RedirectedInputTest::SetUp();
    ASSERT_EQ(::pipe(output_), 0);
  }
  void TearDown() override {
    for (int fd : output_) {
      if (fd >= 0) ::close(fd);
    }
    RedirectedInputTest::TearDown();
  }
  void open_terminal() {
    ASSERT_NO_FATAL_FAILURE(pty_.open());
    ASSERT_EQ(::tcgetattr(pty_.terminal, &found_), 0);
  }
  termios terminal_modes() const {
    termios modes{};
    ::tcgetattr(pty_.terminal, &modes);
    return modes;
  }

  int output_[2] = {-1, -1};
  testing::PseudoTerminalPair pty_;
  termios found_{};
};

TEST_F(RedirectedPlatformTest, SigintWhileAPipeIsAwaitedIsCtrlBreak) {
  const testing::DefaultSignals defaults({SIGINT});
  TerminalPlatform platform({pipe_[0], output_[1], true});
  EXPECT_FALSE(platform.input_is_terminal());
  EXPECT_FALSE(platform.output_is_terminal());
  write_all(pipe_[1], "\x1b");
  EXPECT_EQ(platform.read_key(), character(27));
  const testing::InterruptSoon interrupt;
  EXPECT_EQ(platform.read_key(), character(3));
}

// Input that never runs dry (/dev/zero, or bytes always waiting) can still be broken off.
TEST_F(RedirectedPlatformTest, SigintWhileBytesAreWaitingIsCtrlBreak) {
  const testing::DefaultSignals defaults({SIGINT});
  TerminalPlatform platform({pipe_[0], output_[1], true});
  write_all(pipe_[1], "12");
  EXPECT_EQ(platform.read_key(), character('1'));
  ASSERT_EQ(::raise(SIGINT), 0);
  EXPECT_EQ(platform.read_key(), character(3));
}

// Neither stream a terminal: no frame, bell or delay anywhere, and standard output gets
// exactly the bytes written to it.
TEST_F(RedirectedPlatformTest, WithoutATerminalNothingShowsNothingWaits) {
  TerminalPlatform platform({pipe_[0], output_[1], false});
  TextScreen screen;
  platform.show(screen);
  platform.bell();
  const auto before = std::chrono::steady_clock::now();
  platform.delay(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  EXPECT_TRUE(platform.write_output("a ? 1\r\n"));
  platform.finish(screen);
  EXPECT_EQ(drain(output_[0]), "a ? 1\r\n");
}

// A standard output whose reader has gone is told apart from one that only failed: a full
// device may still be read later, a pipe without a reader never.
TEST_F(RedirectedPlatformTest, WriteOutputTellsWhetherAnyoneCanStillRead) {
  const testing::DefaultSignals defaults({SIGPIPE});  // ignored by the platform
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  {
    TerminalPlatform platform({pipe_[0], full, true});
    EXPECT_TRUE(platform.write_output("x")) << "ENOSPC is ignored";
  }
  ::close(full);
  ::close(output_[0]);
  output_[0] = -1;
  TerminalPlatform platform({pipe_[0], output_[1], true});
  EXPECT_FALSE(platform.write_output("x")) << "EPIPE: the reader has gone";
}

// The keyboard a terminal, standard output a pipe: the frames go to the keyboard's
// terminal, and no escape sequence reaches the pipe.
TEST_F(RedirectedPlatformTest, ScreenIsShownOnTheTerminalOfTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(open_terminal());
  {
    TerminalPlatform platform({pty_.terminal, output_[1], false, false});
    EXPECT_TRUE(platform.input_is_terminal());
    EXPECT_FALSE(platform.output_is_terminal());
    TextScreen screen;
    screen.at(1, 1).code = 'Q';
    platform.show(screen);
    platform.bell();
    platform.write_output("b ? 2\r\n");
    platform.finish(screen);
  }
  const std::string shown = drain(pty_.controller);
  EXPECT_NE(shown.find('Q'), std::string::npos);
  EXPECT_NE(shown.find('\a'), std::string::npos);
  EXPECT_EQ(drain(output_[0]), "b ? 2\r\n");
}

// Keys from a pipe, the screen on a terminal: that terminal stops echoing and keeps its
// signal keys for the run, and gets its modes back at the end.
TEST_F(RedirectedPlatformTest, DisplayAloneIsDisplayOnlyWhileRunning) {
  ASSERT_NO_FATAL_FAILURE(open_terminal());
  {
    TerminalPlatform platform({pipe_[0], pty_.terminal, false});
    EXPECT_FALSE(platform.input_is_terminal());
    EXPECT_TRUE(platform.output_is_terminal());
    const termios running = terminal_modes();
    EXPECT_EQ(running.c_lflag & ECHO, 0u);
    EXPECT_NE(running.c_lflag & ISIG, 0u);
    EXPECT_EQ(running.c_lflag & ICANON, found_.c_lflag & ICANON) << "otherwise as found";
    platform.finish(TextScreen{});
    EXPECT_EQ(terminal_modes().c_lflag, found_.c_lflag);
  }
  EXPECT_EQ(terminal_modes().c_lflag, found_.c_lflag);
}

}  // namespace
}  // namespace plaxen
