#include "platform/posix/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>

#include "platform/posix/full_write.h"
#include "platform/posix/terminal_modes.h"

namespace plaxen::terminal_signals {
namespace {

// What the handlers know of the terminal. Written only while no handler can use it
// (`attached` is clear), read by the handlers.
volatile std::sig_atomic_t attached = 0;
volatile std::sig_atomic_t output_written = 0;  // see note_output
int terminal_input_fd = -1;
int terminal_output_fd = -1;
termios found_modes{};
termios raw_modes{};
// The bytes that put the display back (restore_sequence), prepared before they are needed.
std::array<char, 128> restore_bytes{};
std::size_t restore_length = 0;

std::array<int, 2> wakeup_pipe = {-1, -1};
volatile std::sig_atomic_t interrupt_pending = 0;
// SIGWINCHs since last taken: more than one may mean sizes in between that lost cells.
std::atomic<int> resizes{0};
static_assert(std::atomic<int>::is_always_lock_free, "counted by a handler");
volatile std::sig_atomic_t resume_pending = 0;

// A stack for the crash handlers, so that a stack overflow still restores the terminal.
alignas(16) std::array<char, std::size_t{64} * 1024> crash_stack;

// The restore bytes may wait this long in all for a terminal that reads nothing.
constexpr int restore_limit_ms = 200;

// Writes with the time limit; a blocking descriptor is made non-blocking for the write.
void write_bounded(int fd, std::string_view bytes) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool made_non_blocking =
      flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  static_cast<void>(write_fully(fd, bytes, restore_limit_ms));
  if (made_non_blocking) ::fcntl(fd, F_SETFL, flags);
}

void wake() {
  const char byte = 0;
  // A full pipe already wakes the reader; the byte is not needed then.
  [[maybe_unused]] const ssize_t ignored = ::write(wakeup_pipe[1], &byte, 1);
}

// Whether this process may write to the terminal `fd`: it is the foreground job, or the
// terminal lets background jobs write (no tostop). The handlers run with the stop signals
// blocked, which would get a write past tostop; they ask instead.
bool may_write(int fd) {
  if (!in_background_of(fd)) return true;
  termios modes{};
  return ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & TOSTOP) == 0;
}

// The restore bytes go out only once the run has drawn, and from the background only
// where the terminal lets it write. A background job leaves the terminal's modes alone:
// they were given back at the stop that sent it there, or never changed.
void restore_terminal() {
  if (!attached) return;
  if (terminal_output_fd >= 0 && output_written && may_write(terminal_output_fd)) {
    write_bounded(terminal_output_fd, {restore_bytes.data(), restore_length});
  }
  // TCSANOW: a handler must not wait for a terminal that has stopped reading; the output
  // modes are the same in both states, so the bytes above come out as they would anyway.
  if (terminal_input_fd >= 0 && !in_background_of(terminal_input_fd)) {
    ::tcsetattr(terminal_input_fd, TCSANOW, &found_modes);
  }
}

// The terminal raw again, and the display repainted as soon as the program can. A job
// continued in the background leaves the terminal to the shell: it is made raw again on
// the continue that brings the job to the foreground.
void resume_terminal() {
  if (attached && terminal_input_fd >= 0 && !in_background_of(terminal_input_fd)) {
    ::tcsetattr(terminal_input_fd, TCSANOW, &raw_modes);
  }
  resume_pending = 1;
  wake();
}

void on_stop(int signal);
// Ctrl-Z, and a read or a mode change while a background job: each stops the program.
constexpr std::array stop_signals{SIGTSTP, SIGTTIN, SIGTTOU};

void set_action(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  // With the stop signals blocked, the terminal is given back even by a background job
  // (stopped by SIGTTIN, say): its mode change and its writes raise no SIGTTOU then.
  if (handler == on_stop) {
    for (int stop : stop_signals) sigaddset(&action.sa_mask, stop);
  }
  ::sigaction(signal, &action, nullptr);
}

void on_interrupt(int) {
  const int saved_errno = errno;
  interrupt_pending = 1;
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  resizes.fetch_add(1, std::memory_order_relaxed);
  wake();
  errno = saved_errno;
}

// Restores the terminal, then lets the signal do what it would have done: the handler is
// reset to the default and the signal raised again, to arrive when the handler returns
// (a crash signal arrives again anyway when the faulting instruction is retried).
void on_fatal(int signal) {
  const int saved_errno = errno;
  restore_terminal();
  set_action(signal, SIG_DFL, 0);
  static_cast<void>(::raise(signal));
  errno = saved_errno;
}

// Restores the terminal and stops at once by the default action; the stop ends inside
// `raise`, when SIGCONT comes, and the handler is put back. In an orphaned process group
// the kernel discards the stop and `raise` returns at once: the run goes on in raw mode.
void on_stop(int signal) {
  const int saved_errno = errno;
  restore_terminal();
  set_action(signal, SIG_DFL, 0);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, signal);
  ::sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
  static_cast<void>(::raise(signal));
  set_action(signal, on_stop, SA_RESTART);
  resume_terminal();
  errno = saved_errno;
}

// The shell may have changed the modes while the process was stopped.
void on_resume(int) {
  const int saved_errno = errno;
  resume_terminal();
  errno = saved_errno;
}

// The signals whose default action ends the process, beside SIGINT, which is a break
// request, and SIGPIPE, which is ignored. Each restores the terminal and then ends the
// process by itself. The faults of the program itself (and abort) run on the crash stack.
constexpr std::array crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// clang-format off
constexpr std::array ending_signals{
    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef __linux__
    SIGIO,  SIGPWR,  // elsewhere SIGIO is ignored by default
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};
// clang-format on

// The actions `install` replaced, by signal number, to be put back by `uninstall`.
std::array<struct sigaction, NSIG> replaced_actions{};
std::array<bool, NSIG> replaced{};

bool is_default(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

void open_wakeup_pipe() {
  if (wakeup_pipe[0] >= 0) return;
  if (::pipe(wakeup_pipe.data()) != 0) return;
  for (int fd : wakeup_pipe) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

void provide_crash_stack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t stack{};
  stack.ss_sp = crash_stack.data();
  stack.ss_size = crash_stack.size();
  ::sigaltstack(&stack, nullptr);
}

// Installs `handler` for `signal` if its action is still the default.
void install_one(int signal, void (*handler)(int), int flags) {
  const auto index = static_cast<std::size_t>(signal);
  if (replaced[index]) return;
  struct sigaction current {};
  if (::sigaction(signal, nullptr, &current) != 0 || !is_default(current)) return;
  replaced_actions[index] = current;
  replaced[index] = true;
  set_action(signal, handler, flags);
}

}  // namespace

void install() {
  open_wakeup_pipe();
  provide_crash_stack();
  install_one(SIGINT, on_interrupt, SA_RESTART);
  install_one(SIGWINCH, on_resize, SA_RESTART);
  for (int signal : stop_signals) install_one(signal, on_stop, SA_RESTART);
  install_one(SIGCONT, on_resume, SA_RESTART);
  install_one(SIGPIPE, SIG_IGN, 0);
  for (int signal : crash_signals) install_one(signal, on_fatal, SA_ONSTACK);
  for (int signal : ending_signals) install_one(signal, on_fatal, 0);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install_one(signal, on_fatal, 0);
#endif
}

void uninstall() {
  for (std::size_t signal = 1; signal < replaced.size(); ++signal) {
    if (!replaced[signal]) continue;
    ::sigaction(static_cast<int>(signal), &replaced_actions[signal], nullptr);
    replaced[signal] = false;
  }
}

void attach_terminal(int input_fd, int output_fd, const termios& found, const termios& raw,
                     std::string_view restore) {
  attached = 0;
  terminal_input_fd = input_fd;
  terminal_output_fd = output_fd;
  found_modes = found;
  raw_modes = raw;
  restore_length = std::min(restore.size(), restore_bytes.size());
  std::copy_n(restore.begin(), restore_length, restore_bytes.begin());
  attached = 1;
}

void detach_terminal() { attached = 0; }

void note_output() { output_written = 1; }

bool in_background_of(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground >= 0 && foreground != ::getpgrp();
}

int wakeup_fd() { return wakeup_pipe[0]; }

void drain_wakeup() {
  if (wakeup_pipe[0] < 0) return;
  std::array<char, 64> bytes{};
  while (::read(wakeup_pipe[0], bytes.data(), bytes.size()) > 0) {
  }
}

namespace {
bool take(volatile std::sig_atomic_t& pending) {
  if (!pending) return false;
  pending = 0;
  return true;
}
}  // namespace

bool take_interrupt() { return take(interrupt_pending); }
int take_resizes() { return resizes.exchange(0, std::memory_order_relaxed); }
bool take_resume() { return take(resume_pending); }

}  // namespace plaxen::terminal_signals
