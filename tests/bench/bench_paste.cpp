// A long paste typed into a pseudo-terminal at the first prompt: N characters (digits and
// blanks) and Enter, and the CPU time the reader spends on them, beside bash's `read -e`
// (readline, the line editor most users paste into) in the same run. Each contender runs
// in a terminal of its own, the foreground job of a session, its output read and dropped
// as a terminal would take it. Its CPU time (user and system, from /proc/PID/schedstat) is
// counted from the moment its prompt is shown to the moment the paste has been read and
// the reader sleeps again, so start-up is left out.
//
// Counters per pasted character: `plaxen_ns`, `bash_ns` (medians over the rounds) and
// `x_bash` (bash's time / plaxen's, the median of the rounds' ratios: above 1 when plaxen
// costs less). The sizes 10k, 100k and 1M show whether a character's cost stays the same
// however long the paste.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "rounds.h"

namespace {

using namespace std::chrono_literals;

struct Reader {
  std::string name;
  std::vector<std::string> command;
  std::string prompt;  // shown when it waits for the paste
};

const std::vector<Reader>& readers() {
  static const std::vector<Reader> all = {
      {"plaxen", {PLAXEN_BINARY}, "a ? "},
      // A second read keeps bash waiting after the line, as plaxen waits at its next prompt.
      {"bash",
       {"/bin/bash", "--norc", "--noprofile", "-c", "read -e -p 'a ? ' x; read -e -p 'b ? ' y"},
       "a ? "},
  };
  return all;
}

// The CPU time the process has had, in nanoseconds.
std::int64_t cpu_ns(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  std::int64_t ns = -1;
  schedstat >> ns;
  return ns;
}

// The state letter of /proc/PID/stat: S when it sleeps (waits for input).
char state_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
}

class Terminal {
 public:
  explicit Terminal(const Reader& reader) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("pty");
    pid_ = fork();
    if (pid_ == 0) start(reader.command);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Terminal() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
    close(slave_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  pid_t pid() const { return pid_; }

  // Reads output until `text` has come.
  void wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no prompt");
      pump(10);
    }
  }

  // Types `bytes` as fast as the terminal takes them, reading output meanwhile.
  void type(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      pollfd fd{master_, POLLIN | POLLOUT, 0};
      poll(&fd, 1, 100);
      if ((fd.revents & POLLIN) != 0) drain();
      if ((fd.revents & POLLOUT) == 0) continue;
      const ssize_t written = write(master_, bytes.data() + sent, bytes.size() - sent);
      if (written > 0) sent += static_cast<std::size_t>(written);
    }
  }

  // Waits until the reader has taken every byte and sleeps with no CPU time added for a
  // while: the paste is done.
  void wait_until_idle() {
    std::int64_t last = -1;
    for (;;) {
      pump(20);
      int queued = 0;
      ioctl(slave_, FIONREAD, &queued);
      const std::int64_t now = cpu_ns(pid_);
      if (queued == 0 && state_of(pid_) == 'S' && now == last) return;
      last = now;
    }
  }

 private:
  [[noreturn]] void start(const std::vector<std::string>& command) {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::array<char*, 3> environment = {const_cast<char*>("TERM=xterm-256color"),
                                        const_cast<char*>("LANG=C.UTF-8"), nullptr};
    execve(argv[0], argv.data(), environment.data());
    _exit(127);
  }

  void pump(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) > 0) drain();
  }

  void drain() {
    std::array<char, 65536> bytes{};
    for (ssize_t count; (count = read(master_, bytes.data(), bytes.size())) > 0;) {
      // Only the start is looked at (the prompt); the rest is dropped as it comes.
      if (output_.size() < 4096) output_.append(bytes.data(), static_cast<std::size_t>(count));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

// Digits in groups, as a pasted column of numbers reads: every byte a typed character.
std::string paste_of(std::size_t length) {
  std::string paste;
  paste.reserve(length + 1);
  for (std::size_t i = 0; i < length; ++i)
    paste += i % 8 == 7 ? ' ' : static_cast<char>('0' + i % 10);
  return paste + "\r";
}

double paste_seconds(const Reader& reader, const std::string& paste) {
  Terminal terminal(reader);
  terminal.wait_for(reader.prompt);
  std::this_thread::sleep_for(50ms);  // the first frame's last bytes
  terminal.wait_until_idle();
  const std::int64_t before = cpu_ns(terminal.pid());
  terminal.type(paste);
  terminal.wait_until_idle();
  return static_cast<double>(cpu_ns(terminal.pid()) - before) * 1e-9;
}

void BM_Paste(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const std::string paste = paste_of(length);
  std::vector<plaxen::bench::Measured> contenders;
  for (const Reader& reader : readers()) {
    contenders.push_back({reader.name, [&] { return paste_seconds(reader, paste); }});
  }
  plaxen::bench::compare_measured_in_rounds(state, length, contenders);
}

BENCHMARK(BM_Paste)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->UseManualTime();

}  // namespace
