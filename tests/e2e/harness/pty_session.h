// A program run in a pseudo-terminal as a shell would run it: in its own process group, the
// terminal's foreground job, so that job control (Ctrl-Z, SIGTSTP, SIGCONT) works as in a
// real session. Everything it writes is fed to an Emulator; keys are written to the
// terminal; waits poll the output until a condition on the screen holds or a timeout.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator.h"

namespace e2e {

using namespace std::chrono_literals;

struct LaunchOptions {
  std::vector<std::string> arguments;  // after the program name
  // In a sanitizer build the sanitizer's own crash handlers would stand where the program
  // installs its restoring ones (it installs them only over the default action).
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                          "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:"
                                          "handle_sigfpe=0:handle_sigill=0:handle_abort=0"};
  int rows = 25;
  int columns = 80;
  // Files opened for the job's standard input and standard output in place of the
  // terminal (empty: the terminal), as `plaxen < file` and `plaxen > file` do.
  std::string standard_input = {};
  std::string standard_output = {};
  // Standard input not open at all, as `plaxen <&-` starts it.
  bool close_input = false;
  // The cursor style the user has set on the terminal before the run (DECSCUSR), which the
  // program must give back: a steady bar, a style the program never sets itself.
  std::string cursor_style = "\033[6 q";
  // Whether the terminal answers the DECRQSS question for its cursor style; DA1 it
  // answers in any case.
  bool answers_style_query = true;
  // Whether the terminal answers queries at all; a pty that answers nothing, as a driver
  // of programs, a serial line or a CI runner gives, when false. A test may then send the
  // replies itself.
  bool answers_queries = true;
  // Keys typed before the program starts: the terminal takes them in with its initial
  // settings (cooked: echoed, CR turned into LF) and queues them for the program.
  std::string typed_ahead = {};
  // A descriptor of the test's for the job's standard input in place of `standard_input`:
  // the open file is shared, its position too, as `{ plaxen; plaxen; } < file` shares it.
  int input_descriptor = -1;
};

// How the job last changed, as waitpid reports it.
struct JobStatus {
  enum class Kind { running, stopped, continued, exited, killed } kind = Kind::running;
  int value = 0;  // the exit status, or the signal that stopped or killed it
  bool ended() const { return kind == Kind::exited || kind == Kind::killed; }
};
std::string describe(const JobStatus& status);

// The fields of two terminal settings that differ, by name; empty when they are the same.
std::string termios_difference(const termios& expected, const termios& actual);

class PtySession {
 public:
  static constexpr std::chrono::milliseconds default_timeout = 15s;

  explicit PtySession(std::string program, LaunchOptions options = {});
  ~PtySession();  // kills the job if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Writes key bytes to the terminal, as typed.
  void send(std::string_view keys);
  void signal(int signal_number);
  // The terminal's new size: the emulator takes it, then the kernel tells the job
  // (SIGWINCH), as when a terminal window is resized.
  void resize(int rows, int columns);
  // Stops the terminal's output as Ctrl-S does (a terminal that reads nothing: the job's
  // writes wait), or lets it go on again.
  void stop_output(bool stopped);

  using Condition = std::function<bool(const Emulator&)>;
  // Reads output until `condition` holds on the screen; on timeout, the failure names
  // `what` and shows the screen.
  testing::AssertionResult wait_until(const Condition& condition, std::string_view what,
                                      std::chrono::milliseconds timeout = default_timeout);
  // Waits for the job to end, then takes in what is left of its output.
  testing::AssertionResult wait_for_exit(std::chrono::milliseconds timeout = default_timeout);
  testing::AssertionResult wait_for_stop(std::chrono::milliseconds timeout = default_timeout);
  // Waits until the job sleeps in the kernel (a read or another wait), taking in its
  // output meanwhile; it then waits for something from outside.
  testing::AssertionResult wait_until_blocked(std::chrono::milliseconds timeout = default_timeout);
  // Waits until the job has read every byte the terminal has for it (keys and replies) and
  // waits again, taking in its output meanwhile.
  testing::AssertionResult wait_until_input_read(
      std::chrono::milliseconds timeout = default_timeout);
  // Reads whatever output arrives within `period`.
  void drain_for(std::chrono::milliseconds period);

  const Emulator& screen() const { return emulator_; }
  Emulator& screen() { return emulator_; }
  const JobStatus& status() const { return status_; }
  std::size_t bytes_received() const { return bytes_received_; }
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }
  // The bytes the terminal holds for its next reader (after the job, the shell), whole
  // lines or not; nothing when they cannot be counted.
  std::optional<std::size_t> input_left() const;
  // The cursor as the user had it before the run.
  CursorShape initial_cursor_shape() const { return initial_cursor_shape_; }
  bool initial_cursor_blink() const { return initial_cursor_blink_; }
  // The terminal's settings now, and as they were before the program started.
  termios terminal_settings() const;
  const termios& initial_settings() const { return initial_settings_; }
  pid_t pid() const { return job_; }

 private:
  void launch(const std::string& program, const LaunchOptions& options);
  // One round of waiting: reads output and job changes for at most `timeout`.
  void pump(std::chrono::milliseconds timeout);
  void read_output();
  void read_status();
  char job_state() const;  // the state letter of /proc/PID/stat; 0 when it is gone
  testing::AssertionResult wait_for_status(const std::function<bool(const JobStatus&)>& wanted,
                                           std::string_view what,
                                           std::chrono::milliseconds timeout);

  Emulator emulator_;
  int master_ = -1;
  int slave_ = -1;        // kept open so that the settings can be read after the job ends
  int status_pipe_ = -1;  // the job's pid, then each wait status, from the session leader
  pid_t leader_ = -1;
  pid_t job_ = -1;
  JobStatus status_;
  std::string status_bytes_;
  std::size_t bytes_received_ = 0;
  std::chrono::steady_clock::time_point last_send_{};
  std::string output_;
  CursorShape initial_cursor_shape_ = CursorShape::block;
  bool initial_cursor_blink_ = true;
  termios initial_settings_{};
};

}  // namespace e2e
