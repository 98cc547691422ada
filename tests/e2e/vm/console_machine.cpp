/*
 * Runs QEMU as a child process and talks to it over two Unix sockets in a temporary folder: the
 * guest's second serial port, where guest() sends a line and reads the reply, and QEMU's QMP
 * monitor, used by monitor() for keys, registers and screen pictures. Each socket has its own
 * buffer for bytes that arrive beyond the answer being read, so a reply must be taken in full
 * before the next command goes out. A boot that fails leaves its reason in failure_, which ready()
 * reports and which makes guest() answer nothing. The destructor asks the guest to power off,
 * waits, and then clears the folder.
 */
#include "console_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/posix/full_write.h"

namespace vm {

namespace {

// The kernel's messages stay on the first serial port, off the screen under test; the
// console never blanks; a panic powers the machine off at once rather than waiting.
constexpr const char* kernel_command_line =
    "console=ttyS0 quiet loglevel=3 consoleblank=0 panic=-1";
// How long sendkey holds a key down, in milliseconds: short of the keyboard's repeat.
constexpr const char* key_hold_ms = "30";

// A file that cannot be opened gives an empty string, so a failure message can quote a log that
// was never written.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string tail(const std::string& text, std::size_t length) {
  return text.size() <= length ? text : text.substr(text.size() - length);
}

// Clamped at zero because poll takes a negative timeout as "wait without end"; a deadline already
// past must give a single immediate look instead.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// SIGPIPE is ignored (see boot): a write to a QEMU that has gone fails.
bool write_all(int fd, std::string_view bytes) { return plaxen::write_fully(fd, bytes) == 0; }

// The string value of a QMP answer {"return": "..."}, its escapes undone.
std::optional<std::string> returned_text(const std::string& line) {
  // The closing part of the key is the quote that opens a string value, so an answer whose value
  // is an object, such as {"return": {}}, gives nothing.
  const std::string key = "\"return\": \"";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return std::nullopt;
  std::string text;
  for (std::size_t i = start + key.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      text += line[i];
      continue;
    }
    const char escaped = line[++i];
    text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
  }
  return text;
}

// The order of the two -serial options matters: the first becomes ttyS0, where the kernel logs to
// kernel.log, the second ttyS1, which carries the commands. With -no-reboot QEMU exits when the
// guest reboots, and this is how panic=-1 ends the process.
std::vector<std::string> qemu_arguments(const BootFiles& files, const std::string& folder) {
  return {"qemu-system-x86_64", "-nodefaults", "-no-user-config", "-machine", "pc", "-accel", "tcg",
          "-m", "128", "-display", "none", "-vga", "std", "-no-reboot", "-kernel", files.kernel,
          "-initrd", files.initramfs, "-append", kernel_command_line, "-serial",
          "file:" + folder + "/kernel.log",
          // QEMU waits for the test to connect, so that no answer is lost before it does.
          "-chardev", "socket,id=commands,path=" + folder + "/serial,server=on,wait=on", "-serial",
          "chardev:commands", "-qmp", "unix:" + folder + "/qmp,server=on,wait=off"};
}

}  // namespace

std::optional<BootFiles> boot_files_from_environment() {
  const char* kernel = std::getenv("PLAXEN_VM_KERNEL");
  const char* initramfs = std::getenv("PLAXEN_VM_INITRAMFS");
  // Both variables are needed, and the check must come before the strings are built, since a
  // std::string cannot be made from a null pointer.
  if (kernel == nullptr || initramfs == nullptr) return std::nullopt;
  return BootFiles{kernel, initramfs};
}

std::string describe(const CursorScanLines& lines) {
  char text[64];
  std::snprintf(text, sizeof text, "scan lines 0x%02x-0x%02x%s", lines.first, lines.last,
                lines.hidden ? ", hidden" : "");
  return text;
}

ConsoleMachine::ConsoleMachine(const std::optional<BootFiles>& files) {
  if (!files) {
    failure_ =
        "no kernel and initramfs: PLAXEN_VM_KERNEL and PLAXEN_VM_INITRAMFS name them "
        "(make test-linux-console sets them)";
    return;
  }
  // An array rather than a pointer to a literal, because mkdtemp writes the folder's real name
  // over the X's.
  char folder[] = "/tmp/plaxen-vm-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    failure_ = "no temporary folder";
    return;
  }
  // Set only once the folder exists: the destructor takes an empty folder_ to mean there is
  // nothing to remove.
  folder_ = folder;
  boot(*files);
}

void ConsoleMachine::boot(const BootFiles& files) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments = qemu_arguments(files, folder_);
  const std::string log = folder_ + "/qemu.log";
  qemu_ = ::fork();
  if (qemu_ == 0) {
    // QEMU ends with the tests, whatever way they end: the guest never would.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The pointers lead into the strings of `arguments`, which the child has its own copy of and
    // which stay alive until execvp replaces the process.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  const Clock::time_point deadline = Clock::now() + boot_timeout;
  std::optional<std::string> ready;
  // The serial socket comes first, since QEMU holds its start until that one is connected. The
  // monitor command then proves that QMP answers and gets its negotiation done before a test needs
  // it. Both connections and the guest's first line share one deadline; monitor() keeps its own.
  if (qemu_ > 0 && connect("serial", serial_, deadline) && connect("qmp", qmp_, deadline) &&
      monitor("info version")) {
    ready = read_line(deadline);
  }
  // An empty optional also differs from "ready", so a failed fork, a failed connection and a
  // silent guest all end here, with the ends of both logs as evidence.
  if (ready != "ready") {
    failure_ = "the machine did not boot: " + ready.value_or("no answer") +
               "\nQEMU: " + tail(read_file(log), 2000) +
               "\nkernel: " + tail(read_file(folder_ + "/kernel.log"), 2000);
  }
}

ConsoleMachine::~ConsoleMachine() {
  // Only a request: if the write fails or the guest does not react, the loop below still ends QEMU
  // after its time limit.
  if (serial_ >= 0) write_all(serial_, "off\n");
  const Clock::time_point deadline = Clock::now() + 20s;
  int status = 0;
  // Zero means that the child still runs. Its pid means it has just been reaped, and -1 that
  // connect() had already done so; both end the loop.
  while (qemu_ > 0 && ::waitpid(qemu_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(qemu_, SIGKILL);
      ::waitpid(qemu_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  for (const int fd : {serial_, qmp_}) {
    if (fd >= 0) ::close(fd);
  }
  // rmdir removes only an empty folder, so each file that QEMU or boot() put there has to go
  // first.
  for (const char* name : {"serial", "qmp", "kernel.log", "qemu.log"}) {
    ::unlink((folder_ + "/" + name).c_str());
  }
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

testing::AssertionResult ConsoleMachine::ready() const {
  if (failure_.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << failure_;
}

bool ConsoleMachine::connect(std::string_view socket_name, int& fd, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder_ + "/" + std::string(socket_name);
  // The copy stops one byte short of the array, and the address was zeroed above, so the path is
  // always terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // QEMU creates its sockets some time after the fork, so early attempts are expected to fail;
  // each retry uses a new socket.
  while (Clock::now() < deadline) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return true;
    ::close(fd);
    // Back to -1, so that the destructor neither writes to nor closes a descriptor that is already
    // closed.
    fd = -1;
    if (::waitpid(qemu_, nullptr, WNOHANG) != 0) return false;  // QEMU has ended
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Does one poll and one read of at most 4096 bytes, so callers loop until they have what they
// need. False covers a timeout, an error and a peer that has closed its end (a read of 0).
bool ConsoleMachine::read_more(int fd, std::string& buffer, Clock::time_point deadline) {
  pollfd wanted{fd, POLLIN, 0};
  const int ready = ::poll(&wanted, 1, remaining_ms(deadline));
  if (ready <= 0) return false;
  char bytes[4096];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  if (got <= 0) return false;
  buffer.append(bytes, static_cast<std::size_t>(got));
  return true;
}

std::optional<std::string> ConsoleMachine::read_line(Clock::time_point deadline) {
  std::size_t end;
  while ((end = serial_buffer_.find('\n')) == std::string::npos) {
    if (!read_more(serial_, serial_buffer_, deadline)) return std::nullopt;
  }
  std::string line = serial_buffer_.substr(0, end);
  // Only the line and its newline go. After "screen 4004" the first bytes of the dump may already
  // be in the buffer, and screen() picks them up from there.
  serial_buffer_.erase(0, end + 1);
  return line;
}

// Takes the first line that arrives as the reply, so nothing of an earlier reply may be left
// unread. Commands with longer answers, as in settings() and screen(), must fetch the rest
// themselves.
std::optional<std::string> ConsoleMachine::guest(std::string_view command) {
  if (!failure_.empty() || !write_all(serial_, std::string(command) + "\n")) return std::nullopt;
  return read_line(Clock::now() + reply_timeout);
}

// A command of the human monitor through QMP, whose answers are one JSON object a line;
// the greeting and the events between answers are passed over. The capabilities'
// negotiation goes before the first command.
std::optional<std::string> ConsoleMachine::monitor(std::string_view command) {
  // The command is put into the JSON as it stands, so it must hold no quotes or backslashes.
  std::string request =
      "{\"execute\": \"human-monitor-command\", \"arguments\": "
      "{\"command-line\": \"" +
      std::string(command) + "\"}}\n";
  // The first call sends two requests in one write and waits for two returns: the negotiation's
  // lowers the count from 2 to 1, and the command's lowers it to 0 and is the one decoded.
  int answers_due = 1;
  if (!negotiated_) {
    request = "{\"execute\": \"qmp_capabilities\"}\n" + request;
    answers_due = 2;
    negotiated_ = true;
  }
  if (!write_all(qmp_, request)) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + reply_timeout;
  for (;;) {
    std::size_t end;
    while ((end = qmp_buffer_.find('\n')) == std::string::npos) {
      if (!read_more(qmp_, qmp_buffer_, deadline)) return std::nullopt;
    }
    const std::string line = qmp_buffer_.substr(0, end);
    qmp_buffer_.erase(0, end + 1);
    // An error to either request ends the call at once, without waiting for the deadline.
    if (line.starts_with("{\"error\"")) return std::nullopt;
    if (line.starts_with("{\"return\"") && --answers_due == 0) return returned_text(line);
  }
}

testing::AssertionResult ConsoleMachine::start_program() {
  const std::optional<std::string> answer = guest("run");
  if (answer == "started") return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the guest did not start plaxen: " << answer.value_or("no answer");
}

std::string ConsoleMachine::status() { return guest("status").value_or("no answer"); }

std::pair<std::string, std::string> ConsoleMachine::settings() {
  std::optional<std::string> before = guest("settings");
  // The guest answers "settings" with two lines; the second must be read here, or the next command
  // would take it for its own reply.
  std::optional<std::string> after = read_line(Clock::now() + reply_timeout);
  return {before.value_or("no answer"), after.value_or("no answer")};
}

int ConsoleMachine::bells() {
  const std::optional<std::string> answer = guest("bells");
  if (!answer || !answer->starts_with("bells ")) return -1;
  // Skips the six characters of "bells ", so "bells 3" gives 3.
  return std::atoi(answer->c_str() + 6);
}

// The guest names the length of what follows, so that a short or long copy shows.
std::optional<ConsoleScreen> ConsoleMachine::screen() {
  const std::optional<std::string> answer = guest("dump");
  if (!answer || !answer->starts_with("screen ")) return std::nullopt;
  // An 80x25 screen is announced as "screen 4004": 4 header bytes and 2 for each of 2000 cells.
  // The bytes are counted rather than read as a line because a cell may hold the value of a
  // newline.
  const auto length = static_cast<std::size_t>(std::atol(answer->c_str() + 7));
  const Clock::time_point deadline = Clock::now() + reply_timeout;
  while (serial_buffer_.size() < length) {
    if (!read_more(serial_, serial_buffer_, deadline)) return std::nullopt;
  }
  const std::string bytes = serial_buffer_.substr(0, length);
  serial_buffer_.erase(0, length);
  return ConsoleScreen::parse(bytes);
}

void ConsoleMachine::press(std::string_view key) {
  // A key that fails is recorded without stopping the test, so the keys after it are still sent.
  if (!monitor("sendkey " + std::string(key) + " " + key_hold_ms)) {
    ADD_FAILURE() << "QEMU did not take the key " << key;
  }
}

// The CRT controller's registers stand behind an index port (0x3d4) and a data port
// (0x3d5); the kernel writes the index each time before the data, so setting it here
// disturbs nothing.
std::optional<int> ConsoleMachine::crtc(int index) {
  if (!monitor("o /b 0x3d4 " + std::to_string(index))) return std::nullopt;
  const std::optional<std::string> answer = monitor("i /b 0x3d5");
  if (!answer) return std::nullopt;
  // Looking for the equals sign as well passes over a port number printed before it; "= 0x2e"
  // gives 46.
  const std::size_t value = answer->find("= 0x");
  if (value == std::string::npos) return std::nullopt;
  return static_cast<int>(std::strtol(answer->c_str() + value + 4, nullptr, 16));
}

bool ConsoleMachine::set_crtc(int index, int value) {
  return monitor("o /b 0x3d4 " + std::to_string(index)) &&
         monitor("o /b 0x3d5 " + std::to_string(value));
}

// Read until two readings agree, in case the kernel moved the cursor in between.
std::optional<CursorScanLines> ConsoleMachine::cursor_scan_lines() {
  std::optional<CursorScanLines> last;
  for (int reading = 0; reading < 5; ++reading) {
    const std::optional<int> start = crtc(0x0a);
    const std::optional<int> end = crtc(0x0b);
    if (!start || !end) return std::nullopt;
    const CursorScanLines lines{*start & 0x1f, *end & 0x1f, (*start & 0x20) != 0};
    // The first pass never returns here, since `last` is still empty; after five readings with no
    // two neighbours alike the answer is nothing.
    if (last == lines) return lines;
    last = lines;
  }
  return std::nullopt;
}

bool ConsoleMachine::screendump(const std::string& png_path) {
  const std::optional<int> start = crtc(0x0a);
  if (!start || !set_crtc(0x0a, *start | 0x20)) return false;
  const bool taken = monitor("screendump " + png_path + " -f png").has_value();
  // The old start value is written back before `taken` is looked at, so a failed picture does not
  // leave the cursor hidden.
  return set_crtc(0x0a, *start) && taken;
}

}  // namespace vm
