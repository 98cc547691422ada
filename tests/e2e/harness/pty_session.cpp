/*
 * Runs a program as a shell's job on a pseudo-terminal and lets a test type to it, watch its
 * screen and follow its state. Three processes take part: the test holds the controller side, a
 * session leader stands in for the shell, and the job is the leader's child. Output travels from
 * the controller into the emulator, whose replies go back through `send`; state changes travel
 * through a pipe from the leader. No thread reads in the background, so screen and status move on
 * only while a wait, a drain or another reading method runs.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The old flags are read first and the new one is added, so the others survive. The two commands
// must be a pair, F_GETFD with F_SETFD or F_GETFL with F_SETFL.
void set_flag(int fd, int command_get, int command_set, int flag) {
  const int flags = fcntl(fd, command_get);
  if (flags < 0 || fcntl(fd, command_set, flags | flag) < 0) {
    throw std::runtime_error(std::string("fcntl: ") + std::strerror(errno));
  }
}

// The result points into the strings and ends with the null that execve expects; the strings must
// outlive it and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

void write_all(int fd, const void* data, std::size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// The file for a standard stream, or the terminal when there is none.
int stream(int slave, const char* file, int flags) {
  if (*file == '\0') return slave;
  const int fd = open(file, flags | O_CLOEXEC, 0600);
  if (fd < 0) _exit(126);
  return fd;
}

// The job: its own process group, the terminal's foreground group, the terminal (or the
// given files) on the standard streams, signals as the shell would leave them, no core
// files.
[[noreturn]] void exec_job(int slave, const char* program, char* const* argv, char* const* envp,
                           const LaunchOptions& options) {
  // The leader makes the same call for the job after the fork. Whichever process runs first, the
  // group exists before tcsetpgrp names it here and before anyone signals it.
  setpgid(0, 0);
  ::signal(SIGTTOU, SIG_IGN);  // a background group may not take the terminal otherwise
  tcsetpgrp(slave, getpid());
  ::signal(SIGTTOU, SIG_DFL);
  // The signal mask survives execve, so a signal blocked in the test process would stay blocked in
  // the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // A given descriptor wins over a file name. dup2 leaves close-on-exec off on the copy, so the
  // standard streams survive execve while the descriptors they came from close.
  dup2(options.input_descriptor >= 0 ? options.input_descriptor
                                     : stream(slave, options.standard_input.c_str(), O_RDONLY),
       STDIN_FILENO);
  dup2(stream(slave, options.standard_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC), STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
  if (options.close_input) close(STDIN_FILENO);
  // execve returns only when it fails; 127 is the status a shell gives for a command it cannot
  // find.
  execve(program, argv, envp);
  _exit(127);
}

// The session leader plays the shell: it owns the terminal, starts the job and reports
// the job's pid and every change of its state through the pipe. Because the leader is in
// the same session but another group, the job's group is not orphaned and stop signals
// stop it, as under a real shell.
[[noreturn]] void run_leader(int slave, int report, const char* program, char* const* argv,
                             char* const* envp, const LaunchOptions& options) {
  // A freshly forked child leads no process group, which setsid requires. The new session has no
  // controlling terminal yet, so the next call can give it this one.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  const pid_t job = fork();
  if (job == 0) {
    exec_job(slave, program, argv, envp, options);
  }
  setpgid(job, job);
  // The pid has to be the first thing in the pipe: `launch` reads it before anything else, and
  // `read_status` takes all later bytes as wait statuses.
  write_all(report, &job, sizeof job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      _exit(1);
    }
    write_all(report, &status, sizeof status);
    // The leader's exit closes the last write end of the pipe, which `read_status` sees as end of
    // file. After a stop or a continue the loop goes on.
    if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
  }
}

JobStatus decode(int status) {
  if (WIFEXITED(status)) return {JobStatus::Kind::exited, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) return {JobStatus::Kind::killed, WTERMSIG(status)};
  if (WIFSTOPPED(status)) return {JobStatus::Kind::stopped, WSTOPSIG(status)};
  return {JobStatus::Kind::continued, 0};
}

// Negative once the deadline has passed. The cast cuts fractions, so 0.6 ms left counts as 0 and
// the waits treat it as expired.
long long milliseconds_until(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

}  // namespace

std::string describe(const JobStatus& status) {
  switch (status.kind) {
    case JobStatus::Kind::running: return "running";
    case JobStatus::Kind::continued: return "continued";
    case JobStatus::Kind::stopped: return "stopped by " + std::string(strsignal(status.value));
    case JobStatus::Kind::exited: return "exited with status " + std::to_string(status.value);
    case JobStatus::Kind::killed: return "killed by " + std::string(strsignal(status.value));
  }
  return "unknown";
}

std::string termios_difference(const termios& expected, const termios& actual) {
  std::string out;
  const auto flags = [&](const char* name, tcflag_t want, tcflag_t got) {
    if (want == got) return;
    char line[96];
    std::snprintf(line, sizeof line, "%s: expected %#o, got %#o\n", name, want, got);
    out += line;
  };
  flags("c_iflag", expected.c_iflag, actual.c_iflag);
  flags("c_oflag", expected.c_oflag, actual.c_oflag);
  flags("c_cflag", expected.c_cflag, actual.c_cflag);
  flags("c_lflag", expected.c_lflag, actual.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      out += "c_cc[" + std::to_string(i) + "]: expected " + std::to_string(expected.c_cc[i]) +
             ", got " + std::to_string(actual.c_cc[i]) + "\n";
    }
  }
  if (cfgetispeed(&expected) != cfgetispeed(&actual) ||
      cfgetospeed(&expected) != cfgetospeed(&actual)) {
    out += "line speed differs\n";
  }
  return out;
}

PtySession::PtySession(std::string program, LaunchOptions options)
    : emulator_(options.rows, options.columns) {
  launch(program, options);
  // The style goes straight to the emulator, not through the program. Nothing has been read from
  // the job yet, so the shape and blink saved next are the ones from before its output.
  emulator_.feed(options.cursor_style);
  initial_cursor_shape_ = emulator_.cursor_shape();
  initial_cursor_blink_ = emulator_.cursor_blink();
  const bool answers_style_query = options.answers_style_query;
  if (!options.answers_queries) return;
  emulator_.set_reply_sink([this, answers_style_query](std::string_view reply) {
    // A DECRQSS answer is a DCS string; a terminal that does not know the question says
    // nothing.
    if (answers_style_query || !reply.starts_with("\033P")) send(reply);
  });
}

void PtySession::launch(const std::string& program, const LaunchOptions& options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) < 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  tcgetattr(slave_, &initial_settings_);
  // Written before the fork, so these keys already wait in the terminal's queue when the program
  // starts.
  write_all(master_, options.typed_ahead.data(), options.typed_ahead.size());
  set_flag(master_, F_GETFD, F_SETFD, FD_CLOEXEC);
  set_flag(slave_, F_GETFD, F_SETFD, FD_CLOEXEC);
  // With close-on-exec the job loses its copy of the write end at execve; otherwise the pipe would
  // stay open for as long as the job or its children did.
  int report[2];
  if (pipe2(report, O_CLOEXEC) < 0) throw std::runtime_error("pipe2 failed");

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envp_strings = options.environment;
  const std::vector<char*> argv = pointers(argv_strings);
  const std::vector<char*> envp = pointers(envp_strings);

  leader_ = fork();
  if (leader_ < 0) throw std::runtime_error("fork failed");
  if (leader_ == 0) {
    close(master_);
    close(report[0]);
    run_leader(slave_, report[1], program.c_str(), argv.data(), envp.data(), options);
  }
  // With this copy open, the read below would block forever if the leader died before it reported
  // the job.
  close(report[1]);
  status_pipe_ = report[0];
  if (read(status_pipe_, &job_, sizeof job_) != static_cast<ssize_t>(sizeof job_)) {
    throw std::runtime_error("the session leader did not report the job");
  }
  // Switched only now, because the read of the pid had to block. `read_output` and `read_status`
  // loop until a read finds nothing, which would hang on a blocking descriptor.
  set_flag(status_pipe_, F_GETFL, F_SETFL, O_NONBLOCK);
  set_flag(master_, F_GETFL, F_SETFL, O_NONBLOCK);
}

PtySession::~PtySession() {
  // The negative pid addresses the job's whole group, and SIGKILL also ends a stopped job. The
  // leader then sees the end and exits, so the waitpid below returns. A job known to have ended is
  // left out, as its pid may be in use again.
  if (job_ > 0 && !status_.ended()) kill(-job_, SIGKILL);  // the whole job
  if (leader_ > 0) waitpid(leader_, nullptr, 0);
  for (int fd : {master_, slave_, status_pipe_}) {
    if (fd >= 0) close(fd);
  }
}

void PtySession::resize(int rows, int columns) {
  emulator_.resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // When the size changes, the kernel sends SIGWINCH to the terminal's foreground group, which is
  // the job's.
  if (ioctl(master_, TIOCSWINSZ, &size) < 0) {
    throw std::runtime_error(std::string("TIOCSWINSZ: ") + std::strerror(errno));
  }
}

void PtySession::send(std::string_view keys) {
  // `wait_until_input_read` measures its hand-over time from here. The emulator's replies come
  // through this method too, so they restart that time.
  last_send_ = Clock::now();
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd writable{master_, POLLOUT, 0};
      if (poll(&writable, 1, 1000) == 0) throw std::runtime_error("the terminal takes no input");
    } else {
      throw std::runtime_error(std::string("write to the terminal: ") + std::strerror(errno));
    }
  }
}

// Goes to the job's first process alone, unlike the kill of the whole group in the destructor.
void PtySession::signal(int signal_number) { kill(job_, signal_number); }

void PtySession::stop_output(bool stopped) { tcflow(slave_, stopped ? TCOOFF : TCOON); }

void PtySession::read_output() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;  // EAGAIN: nothing more for now
    bytes_received_ += static_cast<std::size_t>(n);
    output_.append(buffer, static_cast<std::size_t>(n));
    // Feeding can call the reply sink, and through it `send`, while this loop is still reading.
    emulator_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

void PtySession::read_status() {
  char buffer[64];
  ssize_t n = 0;
  while ((n = read(status_pipe_, buffer, sizeof buffer)) > 0) {
    status_bytes_.append(buffer, static_cast<std::size_t>(n));
  }
  if (n == 0) {  // the leader has gone: nothing more will come
    close(status_pipe_);
    // poll ignores a negative descriptor, so `pump` can go on with the terminal alone, and
    // `wait_for_status` takes -1 as the sign to stop.
    status_pipe_ = -1;
  }
  // A read may end in the middle of a status: with 4-byte ints, 10 bytes give two statuses and
  // leave 2 bytes for the next call. Only the last one decoded is kept, so a stop followed at once
  // by a continue can go unseen.
  while (status_bytes_.size() >= sizeof(int)) {
    int status = 0;
    std::memcpy(&status, status_bytes_.data(), sizeof status);
    status_bytes_.erase(0, sizeof status);
    status_ = decode(status);
  }
}

void PtySession::pump(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {status_pipe_, POLLIN, 0}};
  // Waits once and returns at the first event, a timeout or an interruption, so callers loop and
  // work out the time left again.
  const int ready = poll(fds, 2, static_cast<int>(timeout.count()));
  if (ready <= 0) return;
  if (fds[0].revents != 0) read_output();
  if (fds[1].revents != 0) read_status();
}

testing::AssertionResult PtySession::wait_until(const Condition& condition, std::string_view what,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition(emulator_)) return testing::AssertionSuccess();
    if (status_.ended()) {
      // The job has gone: what it wrote is all there will be.
      read_output();
      if (condition(emulator_)) return testing::AssertionSuccess();
      break;
    }
    const long long left = milliseconds_until(deadline);
    if (left <= 0) break;
    pump(std::chrono::milliseconds(left));
  }
  return testing::AssertionFailure() << "waited " << timeout.count() << " ms for " << what
                                     << "; the job " << describe(status_) << "\n"
                                     << emulator_.dump();
}

testing::AssertionResult PtySession::wait_for_status(
    const std::function<bool(const JobStatus&)>& wanted, std::string_view what,
    std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Once the pipe has closed no state can change any more, so waiting for a stop fails soon after
  // the job ends instead of using up the timeout.
  while (!wanted(status_) && status_pipe_ >= 0) {
    const long long left = milliseconds_until(deadline);
    if (left <= 0) break;
    pump(std::chrono::milliseconds(left));
  }
  // The status can arrive ahead of the job's last output; this brings the emulator up to date for
  // the caller's checks and the dump below.
  read_output();
  if (wanted(status_)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "waited " << timeout.count() << " ms for the job to "
                                     << what << "; it " << describe(status_) << "\n"
                                     << emulator_.dump();
}

testing::AssertionResult PtySession::wait_for_exit(std::chrono::milliseconds timeout) {
  return wait_for_status([](const JobStatus& s) { return s.ended(); }, "end", timeout);
}

testing::AssertionResult PtySession::wait_for_stop(std::chrono::milliseconds timeout) {
  return wait_for_status([](const JobStatus& s) { return s.kind == JobStatus::Kind::stopped; },
                         "stop", timeout);
}

char PtySession::job_state() const {
  const std::string path = "/proc/" + std::to_string(job_) + "/stat";
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return 0;
  char line[512] = {};
  const bool read_ok = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // "PID (NAME) S ...": the name may hold blanks and parentheses, the state follows the last.
  const char* name_end = std::strrchr(line, ')');
  // For "42 (a) b) S 1" the last parenthesis is the one after b, and the state S stands two
  // characters on. A 0 means the state could not be read.
  return read_ok && name_end != nullptr && name_end[1] == ' ' ? name_end[2] : 0;
}

testing::AssertionResult PtySession::wait_until_blocked(std::chrono::milliseconds timeout) {
  constexpr auto poll_interval = 5ms;
  const auto deadline = Clock::now() + timeout;
  while (!status_.ended()) {
    read_output();
    // S is the kernel's letter for an interruptible sleep. Falling asleep wakes no descriptor, so
    // the state is looked up again at least every 5 ms.
    if (job_state() == 'S') return testing::AssertionSuccess();
    if (milliseconds_until(deadline) <= 0) break;
    pump(poll_interval);
  }
  return testing::AssertionFailure() << "waited " << timeout.count()
                                     << " ms for the job to block; it " << describe(status_) << "\n"
                                     << emulator_.dump();
}

// In canonical mode FIONREAD counts only whole lines: the settings leave it for the count,
// and then come back. A count that fails is no count, so that a test of an empty queue
// cannot pass on it.
std::optional<std::size_t> PtySession::input_left() const {
  termios settings{};
  if (tcgetattr(slave_, &settings) != 0) return std::nullopt;
  termios counting = settings;
  counting.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // TCSANOW changes the settings without discarding queued input, which TCSAFLUSH would do before
  // it could be counted.
  if (tcsetattr(slave_, TCSANOW, &counting) != 0) return std::nullopt;
  int queued = -1;
  const bool counted = ioctl(slave_, FIONREAD, &queued) == 0 && queued >= 0;
  // Restored before the count is judged, so a failed count leaves the terminal's settings as they
  // were too.
  tcsetattr(slave_, TCSANOW, &settings);
  if (!counted) return std::nullopt;
  return static_cast<std::size_t>(queued);
}

// The kernel hands bytes written to the pty's controller to the terminal side a moment
// later: an empty input queue counts once that moment is past.
testing::AssertionResult PtySession::wait_until_input_read(std::chrono::milliseconds timeout) {
  constexpr auto poll_interval = 5ms;
  constexpr auto hand_over = 10ms;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    read_output();
    // Stays -1 if the ioctl fails, so a failed count is never taken for an empty queue.
    int queued = -1;
    ioctl(slave_, FIONREAD, &queued);
    // An empty queue alone proves little: the bytes may not have arrived, or the job may still be
    // working on them. With keys sent at 0 ms, a look at 5 ms cannot succeed; one at 10 ms can, if
    // the job also sleeps.
    if (Clock::now() - last_send_ >= hand_over && queued == 0 && job_state() == 'S') {
      return testing::AssertionSuccess();
    }
    if (status_.ended() || milliseconds_until(deadline) <= 0) break;
    pump(poll_interval);
  }
  return testing::AssertionFailure()
         << "waited " << timeout.count() << " ms for the job to read its input; it "
         << describe(status_) << "\n"
         << emulator_.dump();
}

void PtySession::drain_for(std::chrono::milliseconds period) {
  const auto deadline = Clock::now() + period;
  // `pump` returns early on output, so the rest is worked out anew: output 30 ms into a 100 ms
  // period leaves a pump of about 70 ms.
  for (long long left = period.count(); left > 0; left = milliseconds_until(deadline)) {
    pump(std::chrono::milliseconds(left));
  }
}

termios PtySession::terminal_settings() const {
  termios now{};
  // The session keeps its own descriptor of the terminal side open, so the settings can still be
  // read after the job has ended.
  tcgetattr(slave_, &now);
  return now;
}

}  // namespace e2e
