#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale is POSIX
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): clock_gettime is POSIX
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/posix/full_write.h"
#include "platform/posix/terminal_modes.h"
#include "platform/posix/terminal_signals.h"

namespace plaxen {
namespace {

using terminal_signals::in_background_of;

TerminalSize size_of(int fd) {
  winsize window{};
  if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &window) != 0) return {};
  return terminal_size(window);
}

// The name of the user's locale for the character set: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty.
std::string_view character_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && *name != '\0') return name;
  }
  return {};
}

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) has UTF-8 as its character set. The
// process's own locale is left alone. A name that gives UTF-8 as its codeset decides by
// itself: a C library that cannot load the locale (a static one gives the C locale for
// every name, a dynamic one fails where the locale is not installed) would say ASCII.
bool locale_is_utf8() {
  if (names_utf8_codeset(character_locale_name())) return true;
  // POSIX's "no locale" is (locale_t)0: locale_t need not be a pointer type.
  const auto no_locale = static_cast<locale_t>(0);  // NOLINT(modernize-use-nullptr)
  const locale_t user_locale = ::newlocale(LC_CTYPE_MASK, "", no_locale);
  if (user_locale == no_locale) return false;
  const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, user_locale), "UTF-8") == 0;
  ::freelocale(user_locale);
  return utf8;
}

// A terminal that says it is dumb, or says nothing, cannot be sent a control sequence: an
// editor's shell buffer, a serial line with no terminal type.
bool environment_places_cursor() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

bool environment_erases_in_background_colour() {
  const char* term = std::getenv("TERM");
  return erases_in_background_colour(term == nullptr ? "" : term, std::getenv("STY") != nullptr,
                                     std::getenv("TMUX") != nullptr);
}

// The replies to the queries at start are expected this long after the queries, or after
// the last reply that came: a terminal that answers nothing (a serial line, a test's pty)
// never sends them. While they are expected an Esc may start a reply, and waits the reply
// timeout; replies that come later are still taken. The end of a run waits for the
// replies still owed until the window closes.
constexpr int reply_window_ms = 2000;

// Whether two descriptors are the same terminal device.
bool same_terminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         first.st_rdev == second.st_rdev;
}

void sleep_until(const timespec& deadline) {
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// A frame or the bell: a failed write is ignored.
void send(int fd, std::string_view bytes) { static_cast<void>(write_fully(fd, bytes)); }

// A descriptor of its own for writing to the terminal `fd` refers to, with `flags` added,
// above the three standard ones (so that it never stands in for a closed standard
// output); -1 if none. An open file description of its own: O_NONBLOCK set on it touches
// no descriptor the program shares with others.
int open_terminal_of(int fd, int flags = 0) {
  if (fd < 0) return -1;
  std::array<char, 256> name{};
  if (::ttyname_r(fd, name.data(), name.size()) != 0) return -1;
  const int opened = ::open(name.data(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
  if (opened < 0 || opened > STDERR_FILENO) return opened;
  const int moved = ::fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(opened);
  return moved;
}

// The bytes waiting in a terminal's input queue.
std::size_t queued_input(int fd) {
  int count = 0;
  if (::ioctl(fd, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<std::size_t>(count);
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

int milliseconds_until(const timespec& deadline) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((deadline.tv_sec - now.tv_sec) * 1000 +
                          (deadline.tv_nsec - now.tv_nsec) / 1'000'000);
}

}  // namespace

termios terminal_modes_of(int fd) {
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0) {
    throw std::system_error(errno, std::generic_category(), "the terminal's modes cannot be read");
  }
  return modes;
}

void hold_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: `fd` itself, since the ones below it are open by now.
    const int placeholder = ::open("/dev/null", O_RDONLY);
    if (placeholder >= 0 && placeholder != fd) {
      ::dup2(placeholder, fd);
      ::close(placeholder);
    }
  }
}

TerminalPlatform::TerminalPlatform(TerminalStreams streams)
    : streams_(streams),
      input_terminal_(::isatty(streams.input_fd) == 1),
      places_cursor_(environment_places_cursor()),
      plain_terminal_(::isatty(streams.output_fd) == 1 && !places_cursor_),
      plain_keyboard_(input_terminal_ && !places_cursor_),
      output_terminal_(::isatty(streams.output_fd) == 1 && places_cursor_),
      display_fd_(output_terminal_                    ? streams.output_fd
                  : input_terminal_ && places_cursor_ ? open_terminal_of(streams.input_fd)
                                                      : -1),
      // The keyboard is put into raw mode; a display alone, while the keys come from a
      // file or a pipe, only stops echoing what is typed on it.
      modes_fd_(input_terminal_                                      ? streams.input_fd
                : display_fd_ >= 0 && !in_background_of(display_fd_) ? display_fd_
                                                                     : -1),
      found_modes_(modes_fd_ >= 0 ? terminal_modes_of(modes_fd_) : termios{}),
      decoder_(input_terminal_ ? erase_character(found_modes_) : std::uint8_t{127}),
      display_([this](std::string_view bytes) { write_display(bytes); }, locale_is_utf8(),
               size_of(display_fd_), environment_erases_in_background_colour()) {
  if (!input_terminal_) redirected_input_.emplace(streams_.input_fd);
  if (streams_.handle_signals) terminal_signals::install();
  run_modes_ = input_terminal_ ? raw_mode(found_modes_) : display_only_mode(found_modes_);
  if (modes_fd_ >= 0) {
    // TCSADRAIN keeps the keys typed before the start; they are the first keys read, as
    // they were typed (see typed_byte).
    modes_changed_ = ::tcsetattr(modes_fd_, TCSADRAIN, &run_modes_) == 0;
    if (modes_changed_ && input_terminal_) typed_ahead_ = queued_input(modes_fd_);
  }
  // The handlers write without waiting long, on a descriptor of their own if there is one.
  if (streams_.handle_signals) restore_fd_ = open_terminal_of(display_fd_, O_NONBLOCK);
  const char* term = std::getenv("TERM");
  linux_console_ = is_linux_console(term == nullptr ? "" : term);
  adopt_cursor_style();
  if (answers_reach_the_keyboard()) ask_cursor_style();
}

// Only where the keyboard is the display's own terminal, in raw mode, do the answers come
// back to this program (elsewhere they would be left to the shell). The Linux console is
// not asked: it has no DECRQSS and would show the question's bytes.
bool TerminalPlatform::answers_reach_the_keyboard() const {
  return streams_.ask_cursor_style && input_terminal_ && modes_changed_ && display_fd_ >= 0 &&
         !linux_console_ && same_terminal(streams_.input_fd, display_fd_);
}

// Sends the queries; nothing waits for the replies. The key decoder takes them out of the
// keyboard's bytes whenever they come (take_replies).
void TerminalPlatform::ask_cursor_style() {
  write_display(cursor_style_query);
  asked_ = true;
  decoder_.expect_replies(true);
  replies_due_ = after_milliseconds(reply_window_ms);
}

void TerminalPlatform::take_replies() {
  while (const std::optional<TerminalReply> reply = decoder_.next_reply()) {
    // A reply that completes keeps the window open for the next one.
    replies_due_ = after_milliseconds(reply_window_ms);
    if (reply->kind == TerminalReply::Kind::device_attributes) attributes_answered_ = true;
    if (reply->kind != TerminalReply::Kind::setting) continue;
    std::optional<std::string> style = reported_cursor_style(reply->setting);
    if (!style || style == reported_style_) continue;
    // Given back from now on.
    reported_style_ = std::move(style);
    adopt_cursor_style();
  }
  close_reply_window_when_due();
}

void TerminalPlatform::close_reply_window_when_due() {
  if (decoder_.replies_expected() && milliseconds_until(replies_due_) <= 0) {
    decoder_.expect_replies(false);
  }
}

// The replies are taken before the end, so that a reported style is given back and no
// reply reaches the shell: those queued, and those still owed until DA1 (the last one
// asked for) has come or the window has closed; a reply on its way is read to its end. A
// terminal that answered DA1 costs no wait. Keys typed meanwhile go nowhere, as the flush
// at the end would have them.
void TerminalPlatform::settle_replies() {
  if (!asked_ || !modes_changed_) return;
  for (;;) {
    take_replies();
    while (decoder_.next_key()) {
    }
    if (attributes_answered_ || input_ended_) return;
    const int window = milliseconds_until(replies_due_);
    const int wait = decoder_.awaits_reply() ? std::max(window, decoder_.timeout_ms()) : window;
    if (wait <= 0) return;
    pollfd input{streams_.input_fd, POLLIN, 0};
    const int ready = ::poll(&input, 1, wait);
    if (ready < 0 && errno != EINTR) return;
    if (ready == 0) {
      decoder_.expire();  // what was on its way is dropped; the window decides again
    } else if (ready > 0) {
      read_input();
    }
  }
}

void TerminalPlatform::adopt_cursor_style() {
  const CursorSequences sequences = cursor_sequences(linux_console_, reported_style_);
  restore_ = restore_sequence(sequences.given_back);
  display_.set_cursor_sequences(sequences);
  if (streams_.handle_signals) {
    terminal_signals::attach_terminal(modes_changed_ ? modes_fd_ : -1,
                                      restore_fd_ >= 0 ? restore_fd_ : display_fd_, found_modes_,
                                      run_modes_, restore_);
  }
}

// Every byte for the display goes here: once some have gone, an early way out owes the
// display its restore bytes (a run that wrote nothing, stopped in the background before
// its first frame, say, owes none).
void TerminalPlatform::write_display(std::string_view bytes) const {
  if (write_fully(display_fd_, bytes) == 0 && streams_.handle_signals) {
    terminal_signals::note_output();
  }
}

TerminalPlatform::~TerminalPlatform() {
  // Not finished: an early way out. The display may be in any state a frame left it in.
  if (display_.showing()) send(display_fd_, restore_);
  give_back_terminal();
  give_back_input();
  if (streams_.handle_signals) terminal_signals::uninstall();
  // A display that is not standard output was opened here.
  if (!output_terminal_ && display_fd_ >= 0) ::close(display_fd_);
  if (restore_fd_ >= 0) ::close(restore_fd_);
}

void TerminalPlatform::give_back_terminal() {
  if (streams_.handle_signals) terminal_signals::detach_terminal();
  if (!modes_changed_) return;
  ::tcsetattr(modes_fd_, TCSADRAIN, &found_modes_);
  modes_changed_ = false;
}

void TerminalPlatform::give_back_input() {
  if (redirected_input_) redirected_input_->give_back();
}

bool TerminalPlatform::take_display_events() {
  const int resizes = terminal_signals::take_resizes();
  const bool resumed = terminal_signals::take_resume();
  if (resizes == 0 && !resumed) return false;
  // Keys typed while stopped waited under the settings given back, as those before the start.
  if (resumed && modes_changed_ && input_terminal_) typed_ahead_ = queued_input(modes_fd_);
  // Even a SIGWINCH that leaves the size as it was repaints: the kernel merges the signals
  // of quick resizes into one, so the size may have been another in between, and the
  // terminal may have dropped cells meanwhile. While stopped the terminal may have changed
  // its size and lost its contents.
  display_.resize(size_of(display_fd_));
  return true;
}

void TerminalPlatform::show(const TextScreen& screen) {
  if (display_fd_ < 0) return;
  take_display_events();
  display_.show(screen);
}

void TerminalPlatform::bell() {
  if (display_fd_ >= 0) write_display("\a");
}

void TerminalPlatform::delay(int milliseconds) {
  if (display_fd_ >= 0 && milliseconds > 0) sleep_until(after_milliseconds(milliseconds));
}

TerminalPlatform::Wake TerminalPlatform::wait(int timeout_ms) {
  std::array<pollfd, 2> watched{
      {{streams_.input_fd, POLLIN, 0}, {terminal_signals::wakeup_fd(), POLLIN, 0}}};
  const int ready = ::poll(watched.data(), watched.size(), timeout_ms);
  if (ready < 0) return Wake::signal;  // EINTR: the handler's byte is in the pipe
  if (ready == 0) return Wake::timeout;
  if (watched[1].revents != 0) return Wake::signal;
  return Wake::input;  // bytes, an end or an error: the read tells which
}

std::size_t TerminalPlatform::read_input() {
  if (redirected_input_) {
    redirected_input_->read();
    return 0;
  }
  std::array<char, 256> bytes{};
  const ssize_t count = ::read(streams_.input_fd, bytes.data(), bytes.size());
  if (count > 0) {
    const auto length = static_cast<std::size_t>(count);
    const std::size_t typed_ahead = std::min(typed_ahead_, length);
    for (std::size_t i = 0; i < typed_ahead; ++i) {
      bytes[i] = static_cast<char>(typed_byte(static_cast<std::uint8_t>(bytes[i]), found_modes_));
    }
    typed_ahead_ -= typed_ahead;
    // Whether an Esc among the bytes may start a reply is decided as they come.
    close_reply_window_when_due();
    decoder_.feed(std::string_view(bytes.data(), length));
    return length;
  }
  // The end of the input, or a terminal that has gone (EIO after a hangup).
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) input_ended_ = true;
  return 0;
}

std::optional<Key> TerminalPlatform::ready_key() {
  if (redirected_input_) return redirected_input_->next_key();
  std::optional<Key> key = decoder_.next_key();
  if (!key && input_ended_) key = decoder_.expire();
  take_replies();
  if (key || !input_ended_) return key;
  return Key{Key::Kind::end_of_input, 0};
}

Key TerminalPlatform::read_key() {
  // Redirected input is read only while a line is read, and it may never run dry (a
  // device such as /dev/zero): a SIGINT is Ctrl-Break before its next byte.
  if (redirected_input_ && terminal_signals::take_interrupt()) return {Key::Kind::character, 3};
  if (std::optional<Key> key = ready_key()) return *key;  // no wait, nothing to take
  terminal_signals::drain_wakeup();
  terminal_signals::take_interrupt();  // one that came while nothing waited is dropped
  if (take_display_events()) display_.repaint();
  for (;;) {
    if (std::optional<Key> key = ready_key()) return *key;
    // A buffered start of a sequence (a lone Esc) is decoded as it stands when no
    // further byte comes in time.
    switch (wait(decoder_.timeout_ms())) {
      case Wake::input: read_input(); break;
      case Wake::timeout: {
        const std::optional<Key> key = decoder_.expire();
        take_replies();
        if (key) return *key;
        break;
      }
      case Wake::signal:
        terminal_signals::drain_wakeup();
        if (terminal_signals::take_interrupt()) return {Key::Kind::character, 3};
        if (take_display_events()) display_.repaint();
        break;
    }
  }
}

bool TerminalPlatform::key_waiting() {
  if (redirected_input_) return redirected_input_->key_waiting();
  // The bytes waiting are read when no key is decoded (a reply among them is no key);
  // keys already decoded are used first, so that a long paste is read as it is used.
  pollfd input{streams_.input_fd, POLLIN, 0};
  if (!decoder_.key_ready() && !input_ended_ && ::poll(&input, 1, 0) > 0) read_input();
  const bool ready = decoder_.key_ready();
  take_replies();
  return ready;
}

// Redirected input has no keys typed ahead: the bytes after the last one used are left
// for the next reader.
void TerminalPlatform::discard_typeahead() {
  // What is queued is read rather than flushed, so that a reply among the keys is taken.
  if (input_terminal_) {
    for (std::size_t queued = queued_input(streams_.input_fd); queued > 0 && !input_ended_;) {
      const std::size_t count = read_input();
      if (count == 0) break;
      queued -= std::min(queued, count);
    }
  }
  decoder_.clear();
  typed_ahead_ = 0;
  take_replies();
}

// EPIPE: a pipe (or socket) whose reader has gone, SIGPIPE being ignored. Any other
// failure (ENOSPC on a full device) leaves a reader who may see later output.
bool TerminalPlatform::write_output(std::string_view bytes) {
  return write_fully(streams_.output_fd, bytes) != EPIPE;
}

void TerminalPlatform::finish(const TextScreen& screen) {
  settle_replies();
  if (display_fd_ >= 0) {
    take_display_events();
    display_.finish(screen);
  }
  // Keys typed while nothing read them (during the march, or on a display whose keys are
  // not read at all) go nowhere, not to the shell.
  if (modes_changed_) ::tcflush(modes_fd_, TCIFLUSH);
  give_back_terminal();
  give_back_input();
}

}  // namespace plaxen
