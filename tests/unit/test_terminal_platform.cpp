// The terminal platform on a pseudo-terminal: what a program reads when keys are typed,
// the end of the input, typed-ahead keys, SIGINT as Ctrl-Break, and the modes given back.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/posix/terminal.h"
#include "platform/posix/terminal_modes.h"
#include "pseudo_terminal.h"
#include "signal_setup.h"

namespace plaxen {
namespace {

Key character(std::uint8_t code) { return {Key::Kind::character, code}; }

// The display: collects what the platform writes, as a terminal would, so that no write
// of the platform blocks on a full pseudo-terminal buffer.
class Display {
 public:
  explicit Display(int controller) : reader_([this, controller] { collect(controller); }) {}
  ~Display() {
    stopping_ = true;
    reader_.join();
  }
  // What came since the last call, once the platform has written nothing for a while.
  std::string take() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::lock_guard lock(mutex_);
    return std::exchange(bytes_, {});
  }

 private:
  void collect(int controller) {
    pollfd readable{controller, POLLIN, 0};
    while (!stopping_) {
      if (::poll(&readable, 1, 10) <= 0 || (readable.revents & POLLIN) == 0) continue;
      char chunk[4096];
      const ssize_t count = ::read(controller, chunk, sizeof chunk);
      if (count <= 0) return;
      const std::lock_guard lock(mutex_);
      bytes_.append(chunk, static_cast<std::size_t>(count));
    }
  }

  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::string bytes_;
  std::thread reader_;
};

// A pseudo-terminal with a platform on its terminal side; the test is the keyboard and
// the display on the other side. A key the platform never returns fails the test by the
// alarm instead of hanging it.
class TerminalPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::alarm(10);
    ASSERT_NO_FATAL_FAILURE(pty_.open());
    // The display gets the bytes as they were written: no output processing.
    ASSERT_EQ(::tcgetattr(pty_.terminal, &found_), 0);
    found_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ASSERT_EQ(::tcsetattr(pty_.terminal, TCSANOW, &found_), 0);
  }
  void TearDown() override { ::alarm(0); }

  TerminalStreams streams(bool handle_signals = false) const {
    // No one on the other side answers the cursor style query.
    return {pty_.terminal, pty_.terminal, handle_signals, false};
  }
  void type(const std::string& keys) const {
    ASSERT_EQ(::write(pty_.controller, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
    // The bytes cross the pseudo-terminal asynchronously; wait until they are readable.
    pollfd readable{pty_.terminal, POLLIN, 0};
    ASSERT_EQ(::poll(&readable, 1, 1000), 1);
  }
  termios current_modes() const {
    termios modes{};
    ::tcgetattr(pty_.terminal, &modes);
    return modes;
  }
  static bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
  }

  testing::PseudoTerminalPair pty_;
  termios found_{};
};

TEST_F(TerminalPlatformTest, ControlKeysAsCharactersAndKeyWaiting) {
  TerminalPlatform platform(streams());
  EXPECT_TRUE(platform.input_is_terminal());
  EXPECT_TRUE(platform.output_is_terminal());
  EXPECT_FALSE(platform.key_waiting());
  type("1\x03\x1a\r");
  EXPECT_TRUE(platform.key_waiting());
  for (int code : {int{'1'}, 3, 26, 13})
    EXPECT_EQ(platform.read_key(), character(static_cast<std::uint8_t>(code)));
  EXPECT_FALSE(platform.key_waiting());
}

TEST_F(TerminalPlatformTest, LoneEscIsEscWhenNoFurtherByteComes) {
  TerminalPlatform platform(streams());
  type("\x1b");
  EXPECT_EQ(platform.read_key(), character(27));
  type("a");
  EXPECT_EQ(platform.read_key(), character('a'));
}

TEST_F(TerminalPlatformTest, DiscardDropsEverythingTypedAhead) {
  TerminalPlatform platform(streams());
  type("abc");
  EXPECT_EQ(platform.read_key(), character('a'));  // "bc" now partly in the decoder
  type("\x1b");
  platform.discard_typeahead();
  EXPECT_FALSE(platform.key_waiting());
  type("x");
  EXPECT_EQ(platform.read_key(), character('x'));
}

TEST_F(TerminalPlatformTest, HangupIsTheEndOfInputForGood) {
  TerminalPlatform platform(streams());
  type("7");
  EXPECT_EQ(platform.read_key(), character('7'));
  pty_.close_controller();
  const Key end{Key::Kind::end_of_input, 0};
  EXPECT_EQ(platform.read_key(), end);
  EXPECT_EQ(platform.read_key(), end);
  EXPECT_FALSE(platform.key_waiting());
}

TEST_F(TerminalPlatformTest, SigintIsCtrlBreakOnlyWhileAKeyIsAwaited) {
  const testing::DefaultSignals defaults({SIGINT, SIGWINCH});
  TerminalPlatform platform(streams(true));
  // One that came while nothing read keys is dropped, even when another signal (a new
  // size) wakes the wait before the key comes.
  ASSERT_EQ(::raise(SIGINT), 0);
  std::thread resize_then_type([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    [[maybe_unused]] const ssize_t written = ::write(pty_.controller, "a", 1);
  });
  EXPECT_EQ(platform.read_key(), character('a'));
  resize_then_type.join();
  // One that comes during the wait is read as code 3.
  const testing::InterruptSoon interrupt;
  EXPECT_EQ(platform.read_key(), character(3));
}

// One SIGWINCH that keeps the size sends nothing. Two before a frame repaint, since the
// size may have been another in between (a window dragged there and back during a
// pause); so does a new size.
// Every SIGWINCH repaints, even one that finds the size as it was: the kernel merges the
// signals of quick resizes, and the terminal may have dropped cells in between.
TEST_F(TerminalPlatformTest, ResizeSignalsRepaintEvenAtTheSameSize) {
  const testing::DefaultSignals defaults({SIGWINCH});
  Display display(pty_.controller);
  TerminalPlatform platform(streams(true));
  TextScreen screen;
  screen.at(1, 1).code = 'A';
  platform.show(screen);
  ASSERT_NE(display.take(), "");
  const auto frame_after_signals = [&](int signals) {
    for (int i = 0; i < signals; ++i) ::raise(SIGWINCH);  // the handler runs before it returns
    platform.show(screen);
    return display.take();
  };
  EXPECT_EQ(frame_after_signals(0), "");
  const std::string erase = "\033[2J";
  EXPECT_NE(frame_after_signals(1).find(erase), std::string::npos);
  EXPECT_NE(frame_after_signals(2).find(erase), std::string::npos);
  winsize larger{};
  larger.ws_row = 30;
  larger.ws_col = 100;
  ASSERT_EQ(::ioctl(pty_.terminal, TIOCSWINSZ, &larger), 0);
  EXPECT_NE(frame_after_signals(1).find(erase), std::string::npos);
  EXPECT_EQ(frame_after_signals(0), "");
}

// Not asked for its style, the terminal gets its default cursor style back.
constexpr std::string_view default_style = "\033[0 q";

// A terminal's modes are read as they are; a descriptor whose modes cannot be read (not a
// terminal, or not open) is an error naming the system's reason, never zeroed settings.
TEST_F(TerminalPlatformTest, ModesAreReadOrTheFailureIsAnError) {
  EXPECT_TRUE(same_modes(terminal_modes_of(pty_.terminal), found_));
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[1]);
  const std::pair<int, int> unreadable[] = {{pipe_ends[0], ENOTTY}, {pipe_ends[1], EBADF}};
  for (const auto& [fd, reason] : unreadable) {
    try {
      terminal_modes_of(fd);
      ADD_FAILURE() << "the modes of descriptor " << fd << " were read";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code(), std::error_code(reason, std::generic_category()));
      EXPECT_NE(std::string(error.what()).find("the terminal's modes cannot be read"),
                std::string::npos)
          << error.what();
    }
  }
  ::close(pipe_ends[0]);
}

TEST_F(TerminalPlatformTest, RawWhileRunningGivenBackByFinishOrDestructor) {
  Display display(pty_.controller);
  {
    TerminalPlatform platform(streams());
    EXPECT_FALSE(same_modes(current_modes(), found_));
    TextScreen screen;
    platform.show(screen);
    type("typed during the march");
    platform.finish(screen);
    EXPECT_TRUE(same_modes(current_modes(), found_));
    EXPECT_EQ(display.take().find(restore_sequence(default_style)), std::string::npos);
    EXPECT_FALSE(platform.key_waiting());  // the keys went nowhere
  }
  EXPECT_TRUE(same_modes(current_modes(), found_));
  {
    TerminalPlatform platform(streams());
    platform.show(TextScreen{});
    display.take();
  }
  // Left without `finish`: the modes as found, and the display back in its everyday state.
  EXPECT_TRUE(same_modes(current_modes(), found_));
  EXPECT_EQ(display.take(), restore_sequence(default_style));
}

}  // namespace
}  // namespace plaxen
