#include "redirected_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto run_timeout = std::chrono::seconds(15);

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A pipe, or a socket pair used as one (`socket`): read at the one end, written at the other.
struct Pipe {
  Descriptor read_end;
  Descriptor write_end;
  explicit Pipe(bool socket = false) {
    int ends[2];
    if (socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0
               : ::pipe2(ends, O_CLOEXEC) != 0) {
      fail(socket ? "socketpair" : "pipe2");
    }
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
  }
};

// An unlinked temporary file, open for reading and writing.
int temporary_file() {
  char name[] = "/tmp/plaxen-e2e-XXXXXX";
  const int fd = ::mkostemp(name, O_CLOEXEC);
  if (fd < 0) fail("mkostemp");
  ::unlink(name);
  return fd;
}

// Returns false when the reader has gone.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes `bytes` again and again until the reader goes, as `yes` does; SIGPIPE is blocked
// in the calling thread, so that the write fails instead.
void write_for_ever(int fd, std::string_view bytes) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  while (write_all(fd, bytes)) {
  }
}

// Everything from the current position of `fd` to its end.
std::string read_rest(int fd) {
  std::string bytes;
  std::array<char, 4096> chunk;
  for (;;) {
    const ssize_t count = ::read(fd, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return bytes;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by " + std::string(strsignal(WTERMSIG(status)));
  return "changed state " + std::to_string(status);
}

void give_stream(posix_spawn_file_actions_t& actions, int fd, int stream) {
  if (fd < 0) {
    posix_spawn_file_actions_addclose(&actions, stream);
  } else {
    posix_spawn_file_actions_adddup2(&actions, fd, stream);
  }
}

// Starts the program with the three descriptors as its standard streams (-1: closed),
// every signal at its default action and none blocked, as a shell leaves them.
pid_t spawn(int input, int output, int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  give_stream(actions, input, STDIN_FILENO);
  give_stream(actions, output, STDOUT_FILENO);
  give_stream(actions, errors, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>(PLAXEN_BINARY), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, PLAXEN_BINARY, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    errno = error;
    fail("posix_spawn");
  }
  return pid;
}

// Waits for the program, reading its output from `pipe` (if not -1) meanwhile; kills it
// when it runs too long.
std::string wait_for(pid_t pid, int pipe, std::string& output) {
  const auto deadline = Clock::now() + run_timeout;
  bool pipe_open = pipe >= 0;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (pipe_open) output += read_rest(pipe);
      return describe(status);
    }
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return "still running after 15 s";
    }
    if (!pipe_open) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    pollfd readable{pipe, POLLIN, 0};
    if (::poll(&readable, 1, 5) > 0) {
      std::array<char, 4096> chunk;
      const ssize_t count = ::read(pipe, chunk.data(), chunk.size());
      if (count > 0) output.append(chunk.data(), static_cast<std::size_t>(count));
      if (count == 0) pipe_open = false;
    }
  }
}

RedirectedResult run_once(int input, RedirectedOptions::Output kind) {
  RedirectedResult result;
  Descriptor errors(temporary_file());
  Pipe pipe;
  Descriptor file;
  int output = pipe.write_end.get();
  if (kind == RedirectedOptions::Output::file) {
    file.reset(temporary_file());
    output = file.get();
  } else if (kind == RedirectedOptions::Output::closed_pipe) {
    pipe.read_end.reset();  // every write gets EPIPE
  } else if (kind == RedirectedOptions::Output::closed) {
    output = -1;
  }
  const pid_t pid = spawn(input, output, errors.get());
  pipe.write_end.reset();  // the program holds the only writing end now
  const int reading = kind == RedirectedOptions::Output::pipe ? pipe.read_end.get() : -1;
  result.status = wait_for(pid, reading, result.output);
  if (kind == RedirectedOptions::Output::file) {
    ::lseek(file.get(), 0, SEEK_SET);
    result.output = read_rest(file.get());
  }
  ::lseek(errors.get(), 0, SEEK_SET);
  result.errors = read_rest(errors.get());
  return result;
}

bool is_address(std::string_view text) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  if (text.size() != 9 || text[4] != ':') return false;
  for (std::size_t i = 0; i < 9; ++i) {
    if (i != 4 && !hex(text[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<RedirectedResult> run_in_sequence(std::string_view input, RedirectedOptions options,
                                              int runs, std::string* left) {
  Pipe pipe(options.input == RedirectedOptions::Input::socket);
  Descriptor file;
  int source = pipe.read_end.get();
  std::thread writer;
  if (options.input == RedirectedOptions::Input::closed) {
    source = -1;
  } else if (options.input == RedirectedOptions::Input::file) {
    file.reset(temporary_file());
    write_all(file.get(), input);
    ::lseek(file.get(), 0, SEEK_SET);
    source = file.get();
  } else {
    // The writer may block on a full pipe until the program reads, and until the rest is
    // read below when the runs leave bytes in it.
    const bool endless = options.input == RedirectedOptions::Input::endless;
    writer = std::thread([&pipe, input, endless, &options] {
      if (endless) {
        write_for_ever(pipe.write_end.get(), input);
      } else {
        const std::string_view first = input.substr(0, options.pause_at);
        write_all(pipe.write_end.get(), first);
        if (first.size() < input.size()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(options.pause_ms));
          write_all(pipe.write_end.get(), input.substr(first.size()));
        }
      }
      pipe.write_end.reset();
    });
  }
  std::vector<RedirectedResult> results;
  for (int run = 0; run < runs; ++run) results.push_back(run_once(source, options.output));
  std::string rest;
  if (options.input == RedirectedOptions::Input::endless) {
    pipe.read_end.reset();  // the writer stops when its reader goes
  } else {
    // The input's end: the writer's close for a pipe, the file's end for a file.
    rest = read_rest(source);
  }
  if (writer.joinable()) writer.join();
  if (left != nullptr) *left = rest;
  return results;
}

RedirectedResult run_with_input(std::string_view input, RedirectedOptions options) {
  return run_in_sequence(input, options, 1).front();
}

std::string mask_addresses(std::string text) {
  constexpr std::string_view marker = " at address ";
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + 1)) {
    const std::size_t start = at + marker.size();
    if (is_address(std::string_view(text).substr(start, 9))) text.replace(start, 9, "SSSS:OOOO");
  }
  return text;
}

}  // namespace e2e
