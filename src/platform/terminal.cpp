#include "terminal.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "terminal_modes.h"
#include "terminal_signals.h"

namespace plaxen {
namespace {

termios modes_of(int fd, bool is_terminal) {
  termios modes{};
  if (is_terminal) ::tcgetattr(fd, &modes);
  return modes;
}

TerminalSize size_of(int fd, bool is_terminal) {
  winsize window{};
  if (!is_terminal || ::ioctl(fd, TIOCGWINSZ, &window) != 0) return {};
  return terminal_size(window);
}

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) has UTF-8 as its character set. The
// process's own locale is left alone.
bool locale_is_utf8() {
  const locale_t user_locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user_locale == static_cast<locale_t>(0)) return false;
  const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, user_locale), "UTF-8") == 0;
  ::freelocale(user_locale);
  return utf8;
}

// Whether the terminal blanks the cells it scrolls in with the current background colour.
// GNU screen (which sets STY) does not unless told to; a tmux inside it (TMUX) does.
bool erases_in_background_colour() {
  return std::getenv("STY") == nullptr || std::getenv("TMUX") != nullptr;
}

void sleep_until(const timespec& deadline) {
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

timespec after_milliseconds(int milliseconds) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  constexpr long nanoseconds_per_second = 1'000'000'000;
  long nanoseconds = now.tv_nsec + static_cast<long>(milliseconds % 1000) * 1'000'000;
  now.tv_sec += milliseconds / 1000 + nanoseconds / nanoseconds_per_second;
  now.tv_nsec = nanoseconds % nanoseconds_per_second;
  return now;
}

}  // namespace

TerminalPlatform::TerminalPlatform(TerminalStreams streams)
    : streams_(streams),
      input_terminal_(::isatty(streams.input_fd) == 1),
      output_terminal_(::isatty(streams.output_fd) == 1),
      found_modes_(modes_of(streams.input_fd, input_terminal_)),
      decoder_(input_terminal_ ? erase_character(found_modes_) : std::uint8_t{127}),
      renderer_(locale_is_utf8(), size_of(streams.output_fd, output_terminal_),
                erases_in_background_colour()) {
  if (streams_.handle_signals) terminal_signals::install();
  const termios raw = raw_mode(found_modes_);
  if (input_terminal_) {
    // TCSADRAIN keeps the keys typed before the start; they are the first keys read.
    raw_mode_ = ::tcsetattr(streams_.input_fd, TCSADRAIN, &raw) == 0;
  }
  if (streams_.handle_signals) {
    terminal_signals::attach_terminal(raw_mode_ ? streams_.input_fd : -1,
                                      output_terminal_ ? streams_.output_fd : -1,
                                      found_modes_, raw);
  }
}

TerminalPlatform::~TerminalPlatform() {
  // Not finished: an early way out. The display may be in any state a frame left it in.
  if (shown_) send(restore_sequence);
  give_back_terminal();
  if (streams_.handle_signals) terminal_signals::uninstall();
}

void TerminalPlatform::give_back_terminal() {
  if (streams_.handle_signals) terminal_signals::detach_terminal();
  if (!raw_mode_) return;
  ::tcsetattr(streams_.input_fd, TCSADRAIN, &found_modes_);
  raw_mode_ = false;
}

void TerminalPlatform::send(std::string_view bytes) {
  // One write for the whole frame, repeated only for what a partial write left.
  while (!bytes.empty()) {
    const ssize_t written = ::write(streams_.output_fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a failed write is ignored
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool TerminalPlatform::take_display_events() {
  const bool resized = terminal_signals::take_resize();
  const bool resumed = terminal_signals::take_resume();
  if (!resized && !resumed) return false;
  // While stopped the terminal may have changed its size and lost its contents.
  renderer_.resize(size_of(streams_.output_fd, output_terminal_));
  return true;
}

void TerminalPlatform::show(const TextScreen& screen) {
  if (!output_terminal_) return;
  take_display_events();
  send(renderer_.frame(screen));
  shown_ = screen;
}

void TerminalPlatform::bell() {
  if (output_terminal_) send("\a");
}

void TerminalPlatform::delay(int milliseconds) {
  if (output_terminal_ && milliseconds > 0) sleep_until(after_milliseconds(milliseconds));
}

TerminalPlatform::Wake TerminalPlatform::wait(int timeout_ms) {
  std::array<pollfd, 2> watched{{{streams_.input_fd, POLLIN, 0},
                                 {terminal_signals::wakeup_fd(), POLLIN, 0}}};
  const int ready = ::poll(watched.data(), watched.size(), timeout_ms);
  if (ready < 0) return Wake::signal;  // EINTR: the handler's byte is in the pipe
  if (ready == 0) return Wake::timeout;
  if (watched[1].revents != 0) return Wake::signal;
  return Wake::input;  // bytes, an end or an error: the read tells which
}

void TerminalPlatform::read_input() {
  std::array<char, 256> bytes;
  const ssize_t count = ::read(streams_.input_fd, bytes.data(), bytes.size());
  if (count > 0) {
    decoder_.feed({bytes.data(), static_cast<std::size_t>(count)});
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The end of the input, or a terminal that has gone (EIO after a hangup).
    input_ended_ = true;
  }
}

Key TerminalPlatform::read_key() {
  terminal_signals::drain_wakeup();
  terminal_signals::take_interrupt();  // one that came while nothing waited is dropped
  if (take_display_events() && shown_) send(renderer_.frame(*shown_));
  for (;;) {
    if (std::optional<Key> key = decoder_.next_key()) return *key;
    if (input_ended_) {
      if (std::optional<Key> key = decoder_.expire()) return *key;
      return {Key::Kind::end_of_input, 0};
    }
    // A buffered start of a sequence (a lone Esc) is decoded as it stands when no
    // further byte comes in time.
    const int timeout_ms = decoder_.buffered() ? KeyDecoder::escape_timeout_ms : -1;
    switch (wait(timeout_ms)) {
      case Wake::input:
        read_input();
        break;
      case Wake::timeout:
        if (std::optional<Key> key = decoder_.expire()) return *key;
        break;
      case Wake::signal:
        terminal_signals::drain_wakeup();
        if (terminal_signals::take_interrupt()) return {Key::Kind::character, 3};
        if (take_display_events() && shown_) send(renderer_.frame(*shown_));
        break;
    }
  }
}

bool TerminalPlatform::key_waiting() {
  if (decoder_.buffered()) return true;
  if (input_ended_) return false;
  pollfd input{streams_.input_fd, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0;
}

void TerminalPlatform::discard_typeahead() {
  decoder_.clear();
  if (input_terminal_) ::tcflush(streams_.input_fd, TCIFLUSH);
}

void TerminalPlatform::write_output(std::string_view bytes) { send(bytes); }

void TerminalPlatform::finish(const TextScreen& screen) {
  if (output_terminal_) {
    take_display_events();
    send(renderer_.finish(screen));
  }
  // Keys typed while nothing read them (during the march) go nowhere, not to the shell.
  if (raw_mode_) ::tcflush(streams_.input_fd, TCIFLUSH);
  shown_.reset();
  give_back_terminal();
}

}  // namespace plaxen
