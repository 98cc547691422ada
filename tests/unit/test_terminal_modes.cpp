// The pure pieces of terminal handling: the raw keyboard modes, the erase character, the
// size report, whether the terminal erases in the background colour and the codeset a
// locale name gives. The raw modes are checked on a pseudo-terminal, where the kernel
// shows what they do with the keys.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/posix/terminal_modes.h"
#include "pseudo_terminal.h"

namespace plaxen {
namespace {

// The modes of a terminal in everyday use.
termios cooked_modes() {
  termios modes{};
  modes.c_iflag = BRKINT | ICRNL | IXON | IXOFF | INPCK | ISTRIP | IUTF8 | IGNPAR;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS7 | PARENB | CREAD | HUPCL;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN | ECHOCTL;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VERASE] = 127;
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 5;
  return modes;
}

TEST(DisplayOnlyMode, StopsTheEchoAndKeepsTheSignalKeysWithoutFlushing) {
  const termios cooked = cooked_modes();
  const termios display = display_only_mode(cooked);
  EXPECT_EQ(display.c_lflag & (ECHO | ECHONL), 0u);
  EXPECT_EQ(display.c_lflag & NOFLSH, static_cast<tcflag_t>(NOFLSH));
  // Everything else as found: lines are still edited, the signal keys still work.
  for (const tcflag_t kept : {ISIG, ICANON, ECHOE, ECHOK, IEXTEN, ECHOCTL}) {
    EXPECT_EQ(display.c_lflag & kept, kept) << "local flag " << kept;
  }
  EXPECT_EQ(display.c_iflag, cooked.c_iflag);
  EXPECT_EQ(display.c_oflag, cooked.c_oflag);
  EXPECT_EQ(display.c_cflag, cooked.c_cflag);
  for (std::size_t i = 0; i < NCCS; ++i) EXPECT_EQ(display.c_cc[i], cooked.c_cc[i]) << i;
  // A terminal found with its signal keys off gets them back.
  termios no_signals = cooked;
  no_signals.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  EXPECT_NE(display_only_mode(no_signals).c_lflag & ISIG, 0u);
}

// A pseudo-terminal whose terminal side is in the modes under test.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(pty_.open()); }

  // What the program reads when the keyboard sends `keys`, and what the terminal shows
  // of them (the echo).
  void type(const std::string& keys, std::string& read, std::string& echoed) const {
    ASSERT_EQ(::write(pty_.controller, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
    read = testing::drain(pty_.terminal);
    echoed = testing::drain(pty_.controller);
  }

  testing::PseudoTerminalPair pty_;
};

// Raw mode on terminals found with the input translations of everyday use and some rarer
// ones on: every key arrives as the byte it sends, at once, one byte enough for a read,
// nothing echoed, and output still processed as found.
TEST_F(PseudoTerminal, RawModeDeliversEveryKeyAsItsByteAtOnceWithoutEcho) {
  termios everyday{};
  ASSERT_EQ(::tcgetattr(pty_.terminal, &everyday), 0);
  everyday.c_iflag |= BRKINT | ICRNL | IXON | IXOFF | ISTRIP | INPCK | PARMRK;
  everyday.c_oflag |= OPOST | ONLCR;
  everyday.c_lflag |= ISIG | ICANON | ECHO | ECHOE | ECHONL | IEXTEN | ECHOCTL;
  // A read that would wait for four bytes.
  everyday.c_cc[VMIN] = 4;
  everyday.c_cc[VTIME] = 0;
  termios swapped_line_ends = everyday;
  swapped_line_ends.c_iflag |= INLCR;
  termios carriage_returns_dropped = everyday;
  carriage_returns_dropped.c_iflag |= IGNCR;
  struct Found {
    const char* what;
    termios modes;
  };
  const Found found[] = {{"everyday", everyday},
                         {"line ends swapped", swapped_line_ends},
                         {"carriage returns dropped", carriage_returns_dropped}};
  // Ctrl-C, Ctrl-Z and Ctrl-\ (signals), Ctrl-S and Ctrl-Q (flow control), Ctrl-V and
  // Ctrl-O (quoting, discarding), Ctrl-U, Ctrl-W, Ctrl-R and Backspace (line editing),
  // Enter, a line feed, bytes with bit 7 set (0xFF, which parity marking would double), a
  // letter, and Ctrl-S again, after which output must still flow.
  const std::string keys = "\x03\x1a\x1c\x13\x11\x16\x0f\x15\x17\x12\x7f\r\n\xe9\xffx\x13";
  for (const Found& f : found) {
    SCOPED_TRACE(f.what);
    const termios raw = raw_mode(f.modes);
    ASSERT_EQ(::tcsetattr(pty_.terminal, TCSANOW, &raw), 0);
    std::string read;
    std::string echoed;
    type(keys, read, echoed);
    EXPECT_EQ(read, keys);
    EXPECT_EQ(echoed, "");
    // One key is a read of its own, at once (the found modes would wait for four).
    ASSERT_EQ(::write(pty_.controller, "a", 1), 1);
    pollfd readable{pty_.terminal, POLLIN, 0};
    ASSERT_EQ(::poll(&readable, 1, 1000), 1) << "one byte is not enough for a read";
    char byte = 0;
    ASSERT_EQ(::read(pty_.terminal, &byte, 1), 1);
    EXPECT_EQ(byte, 'a');
    // Output still flows after that last Ctrl-S (the write is not to wait for a Ctrl-Q),
    // its line ends still made CR LF.
    const int flags = ::fcntl(pty_.terminal, F_GETFL);
    ASSERT_EQ(::fcntl(pty_.terminal, F_SETFL, flags | O_NONBLOCK), 0);
    EXPECT_EQ(::write(pty_.terminal, "out\n", 4), 4);
    ASSERT_EQ(::fcntl(pty_.terminal, F_SETFL, flags), 0);
    EXPECT_EQ(testing::drain(pty_.controller), "out\r\n");
  }
}

// Typing on a display-only terminal shows nothing; Ctrl-C is a signal key, not a byte,
// and the line typed before it is kept.
TEST_F(PseudoTerminal, DisplayOnlyModeEchoesNothingAndKeepsCtrlCASignal) {
  termios modes{};
  ASSERT_EQ(::tcgetattr(pty_.terminal, &modes), 0);
  const termios display = display_only_mode(modes);
  ASSERT_EQ(::tcsetattr(pty_.terminal, TCSANOW, &display), 0);
  std::string read;
  std::string echoed;
  // clang-format off
  type("ab\x03" "cd\n", read, echoed);
  // clang-format on
  EXPECT_EQ(echoed, "");
  EXPECT_EQ(read, "abcd\n");
}

TEST(EraseCharacter, IsTheTerminalsOwnOr127WhenItHasNone) {
  struct Case {
    cc_t erase;
    std::uint8_t expected;
  };
  const Case cases[] = {{127, 127}, {8, 8}, {static_cast<cc_t>(_POSIX_VDISABLE), 127}};
  for (const Case& c : cases) {
    termios modes{};
    modes.c_cc[VERASE] = c.erase;
    EXPECT_EQ(erase_character(modes), c.expected) << int{c.erase};
  }
}

TEST(TerminalSizeReport, GivesTheReportedSizeOrTheStandardOneWhenUnknown) {
  struct Case {
    unsigned short rows, columns;
    int expected_rows, expected_columns;
  };
  const Case cases[] = {
      {25, 80, 25, 80}, {50, 132, 50, 132}, {10, 40, 10, 40},  // reported as they are
      {0, 0, 25, 80},   {0, 132, 25, 80},   {50, 0, 25, 80},   // no size in the report
  };
  for (const Case& c : cases) {
    winsize window{};
    window.ws_row = c.rows;
    window.ws_col = c.columns;
    const TerminalSize size = terminal_size(window);
    EXPECT_EQ(size.rows, c.expected_rows) << c.rows << "x" << c.columns;
    EXPECT_EQ(size.columns, c.expected_columns) << c.rows << "x" << c.columns;
  }
}

// Keys queued under the settings found at start come back as typed: the line ends those
// settings translated are turned back, every other byte is left as it is.
TEST(TypedByte, UndoesTheLineEndTranslationOfTheFoundSettings) {
  struct Case {
    tcflag_t input_flags;
    std::uint8_t queued, typed;
  };
  const Case cases[] = {
      {ICRNL, 10, 13},
      {ICRNL, 'a', 'a'},
      {ICRNL, 127, 127},  // Enter, then others
      {0, 10, 10},
      {0, 13, 13},  // nothing translated
      {INLCR, 13, 10},
      {ICRNL | INLCR, 10, 13},
      {ICRNL | INLCR, 13, 10},  // swapped
  };
  for (const Case& c : cases) {
    termios found{};
    found.c_iflag = c.input_flags;
    EXPECT_EQ(typed_byte(c.queued, found), c.typed)
        << "flags " << c.input_flags << ", byte " << int{c.queued};
  }
}

// Erasing in black is right only where the terminal erases in the current background; a
// wrong "yes" would leave blanks in the terminal's own colours, a wrong "no" costs bytes.
TEST(BackgroundColourErase, OnlyOnTerminalsKnownToDoIt) {
  struct Case {
    const char* where;
    const char* term;
    bool in_screen, in_tmux, expected;
  };
  const Case cases[] = {
      {"xterm, VTE, konsole", "xterm-256color", false, false, true},
      {"kitty", "xterm-kitty", false, false, true},
      {"rxvt-unicode", "rxvt-unicode-256color", false, false, true},
      {"the Linux console", "linux", false, false, true},
      {"tmux", "tmux-256color", false, true, true},
      {"tmux with its older name", "screen-256color", false, true, true},
      {"GNU screen", "screen.xterm-256color", true, false, false},
      {"GNU screen told to call itself xterm", "xterm-256color", true, false, false},
      {"GNU screen inside tmux", "screen", true, true, false},
      {"tmux inside GNU screen", "tmux-256color", true, true, true},
      {"GNU screen without STY (after su)", "screen", false, false, false},
      {"st", "st-256color", false, false, true},
      {"st under Debian's name", "stterm-256color", false, false, true},
      {"mlterm", "mlterm", false, false, true},
      {"a terminal not known", "sun-color", false, false, false},
      {"one whose name only starts like st's", "stv52", false, false, false},
      {"no TERM", "", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(erases_in_background_colour(c.term, c.in_screen, c.in_tmux), c.expected) << c.where;
  }
}

TEST(LocaleName, NamesUtf8AsItsCodesetInEitherSpelling) {
  struct Case {
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"C.UTF-8", true},
      {"en_US.utf8", true},
      {"de_DE.UTF-8@euro", true},
      {"ja_JP.Utf8", true},
      {"en_US.ISO-8859-1", false},
      {"de_DE@euro", false},
      {"UTF-8", false},
      {"en_US.UTF-16", false},
      {"en_US.UTF-8x", false},
      {"C", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(names_utf8_codeset(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace plaxen
