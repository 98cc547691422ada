// A PC emulated by qemu-system-x86_64 in software, booting a kernel and the initramfs of
// tools/linux-console-image: plaxen on the Linux console's first virtual terminal. Keys go
// through the emulated PS/2 keyboard and the kernel's keymap, as a user's do; the screen,
// the bell and the terminal's settings are read back from the guest over a serial port
// (its /init answers commands there), the cursor's shape from the VGA card's registers
// through QEMU's monitor.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console_screen.h"

namespace vm {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The kernel and the initramfs to boot, from PLAXEN_VM_KERNEL and PLAXEN_VM_INITRAMFS.
struct BootFiles {
  std::string kernel;
  std::string initramfs;
};
std::optional<BootFiles> boot_files_from_environment();

// The cursor's scan lines in the cell, from the CRT controller's registers 0x0a and 0x0b.
struct CursorScanLines {
  int first;
  int last;
  bool hidden;
  bool operator==(const CursorScanLines&) const = default;
};
std::string describe(const CursorScanLines& lines);

class ConsoleMachine {
 public:
  // Generous, bounded limits: other builds may share the machine's cores with the emulation.
  static constexpr std::chrono::seconds boot_timeout = 120s;
  static constexpr std::chrono::seconds reply_timeout = 30s;

  // Without files the machine only reports that it has none.
  explicit ConsoleMachine(const std::optional<BootFiles>& files);
  ~ConsoleMachine();
  ConsoleMachine(const ConsoleMachine&) = delete;
  ConsoleMachine& operator=(const ConsoleMachine&) = delete;

  // Whether the guest booted and answered, or why not.
  testing::AssertionResult ready() const;

  // Ends the session on tty1, resets the console and starts plaxen there.
  testing::AssertionResult start_program();
  // "running", "ended STATUS", or what went wrong.
  std::string status();
  // The terminal's settings (stty -g) before the run and after it ("none" until then).
  std::pair<std::string, std::string> settings();
  // How often the console has rung its bell since the run started; -1 without an answer.
  int bells();
  std::optional<ConsoleScreen> screen();

  // A key pressed and released, by QEMU's name for it ("ret", "ctrl-left", "shift-a").
  void press(std::string_view key);
  std::optional<CursorScanLines> cursor_scan_lines();
  // The VGA card's picture of the screen as a PNG file, with the cursor hidden for it, so
  // that its blink does not decide what the picture shows.
  bool screendump(const std::string& png_path);

 private:
  bool connect(std::string_view socket, int& fd, Clock::time_point deadline);
  bool read_more(int fd, std::string& buffer, Clock::time_point deadline);
  std::optional<std::string> read_line(Clock::time_point deadline);
  std::optional<std::string> guest(std::string_view command);
  std::optional<std::string> monitor(std::string_view command);
  std::optional<int> crtc(int index);
  bool set_crtc(int index, int value);
  void boot(const BootFiles& files);

  std::string folder_;
  pid_t qemu_ = -1;
  int serial_ = -1;
  int qmp_ = -1;
  std::string serial_buffer_;
  std::string qmp_buffer_;
  bool negotiated_ = false;
  std::string failure_;
};

}  // namespace vm
