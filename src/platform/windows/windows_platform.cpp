#include "platform/windows/windows_platform.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/vt/cursor_style.h"
#include "platform/vt/vt_display.h"
#include "platform/windows/handles.h"
#include "platform/windows/key_events.h"

namespace plaxen::windows {
namespace {

static_assert(right_alt_pressed == RIGHT_ALT_PRESSED && left_alt_pressed == LEFT_ALT_PRESSED &&
              right_ctrl_pressed == RIGHT_CTRL_PRESSED && left_ctrl_pressed == LEFT_CTRL_PRESSED &&
              shift_pressed == SHIFT_PRESSED && enhanced_key == ENHANCED_KEY);
static_assert(vk::cancel == VK_CANCEL && vk::menu == VK_MENU && vk::snapshot == VK_SNAPSHOT &&
              vk::numpad_0 == VK_NUMPAD0 && vk::f1 == VK_F1 && vk::f12 == VK_F12 &&
              vk::oem_minus == VK_OEM_MINUS && vk::oem_plus == VK_OEM_PLUS);

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return !is_missing(handle) && ::GetConsoleMode(handle, &mode) != 0;
}

// The console itself, for showing the screen while standard output is redirected.
HANDLE open_console_output() {
  HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

// Single key events, unechoed, with Ctrl-C a key rather than a signal; window size events
// for a repaint. Quick edit and insert mode stay as the user set them.
DWORD keyboard_mode(DWORD found) {
  return ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT |
         (found & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE));
}

// VT sequences taken as commands, a line feed that does not return the carriage, and
// the control codes (the bell) carried out.
DWORD virtual_terminal_mode(DWORD found) {
  return found | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
         DISABLE_NEWLINE_AUTO_RETURN;
}

std::optional<COORD> cursor_of(HANDLE display) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(display, &info)) return std::nullopt;
  return info.dwCursorPosition;
}

// Whether the console carries out VT sequences in the mode it has just accepted: a
// console that only passes them on (wine's, on a POSIX terminal) stores their characters
// as text and moves its cursor over them. SGR 0 is the probe: carried out, it changes
// nothing a frame does not set again. Passed on, its characters are overwritten when the
// cell API's first frame clears the window.
bool carries_out_sequences(HANDLE display) {
  const std::optional<COORD> before = cursor_of(display);
  constexpr std::wstring_view probe = L"\033[0m";
  DWORD written = 0;
  ::WriteConsoleW(display, probe.data(), static_cast<DWORD>(probe.size()), &written, nullptr);
  const std::optional<COORD> after = cursor_of(display);
  if (before && after && (before->X != after->X || before->Y != after->Y)) {
    ::SetConsoleCursorPosition(display, *before);
    return false;
  }
  return true;
}

// Writes all of `bytes`, again for what a partial write left. Returns false when the
// handle is a pipe whose reader has gone; any other failure is ignored.
bool write_fully(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!::WriteFile(handle, bytes.data(), wanted, &written, nullptr)) {
      // ERROR_NO_DATA on Windows, ERROR_PIPE_NOT_CONNECTED under wine.
      const DWORD error = ::GetLastError();
      return error != ERROR_NO_DATA && error != ERROR_BROKEN_PIPE &&
             error != ERROR_PIPE_NOT_CONNECTED;
    }
    if (written == 0) return true;
    bytes.remove_prefix(written);
  }
  return true;
}

constexpr Key break_key{Key::Kind::character, 3};

}  // namespace

WindowsPlatform::WindowsPlatform()
    : input_(::GetStdHandle(STD_INPUT_HANDLE)),
      output_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      input_console_(is_console(input_)),
      output_console_(is_console(output_)),
      display_(output_console_  ? output_
               : input_console_ ? open_console_output()
                                : nullptr) {
  control_events::install();
  if (input_console_) {
    ::GetConsoleMode(input_, &found_.input_mode);
    found_.input = input_;
    ::SetConsoleMode(input_, keyboard_mode(found_.input_mode));
  } else {
    redirected_input_.emplace(input_);
  }
  if (display_ != nullptr) open_frames();
  control_events::attach(found_);
  given_back_ = false;
}

WindowsPlatform::~WindowsPlatform() {
  give_back();
  if (redirected_input_) redirected_input_->give_back();
  control_events::uninstall();
  // A display that is not standard output was opened here.
  if (!output_console_ && display_ != nullptr) ::CloseHandle(display_);
}

void WindowsPlatform::give_back() {
  if (given_back_) return;
  control_events::detach();
  control_events::restore(found_);
  given_back_ = true;
}

void WindowsPlatform::open_frames() {
  ::GetConsoleMode(display_, &found_.display_mode);
  ::GetConsoleCursorInfo(display_, &found_.cursor);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(display_, &info)) found_.attributes = info.wAttributes;
  found_.display = display_;
  // Where VT sequences are refused (before Windows 10) or not carried out, the cell API
  // draws the frames.
  const bool virtual_terminal =
      ::SetConsoleMode(display_, virtual_terminal_mode(found_.display_mode)) != 0 &&
      carries_out_sequences(display_);
  if (virtual_terminal) {
    // The console's default cursor shape at the end, as the frames give it back.
    const std::string reset = state_reset(cursor_sequences(false, std::nullopt).given_back);
    found_.virtual_terminal_reset.assign(reset.begin(), reset.end());  // ASCII
    frames_ = std::make_unique<VtDisplay>([this](std::string_view bytes) { write_display(bytes); },
                                          true, window_size(display_));
    vt_cursor_.emplace(display_);
    return;
  }
  ::SetConsoleMode(display_, found_.display_mode | ENABLE_PROCESSED_OUTPUT);
  screen_buffer_.emplace(display_, found_.attributes);
  frames_ = std::make_unique<CellDisplay>(*screen_buffer_, window_size(display_));
}

void WindowsPlatform::write_display(std::string_view utf8) {
  if (utf8.empty()) return;
  const int size = static_cast<int>(utf8.size());
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), size);
  for (int done = 0; done < length;) {
    DWORD written = 0;
    if (!::WriteConsoleW(display_, text.data() + done, static_cast<DWORD>(length - done), &written,
                         nullptr) ||
        written == 0) {
      return;
    }
    done += static_cast<int>(written);
  }
}

void WindowsPlatform::show(const TextScreen& screen) {
  if (!frames_) return;
  frames_->show(screen);
  if (vt_cursor_) vt_cursor_->show(screen.cursor_shape, screen.cursor_visible);
}

void WindowsPlatform::bell() {
  if (display_ != nullptr) write_display("\a");
}

void WindowsPlatform::delay(int milliseconds) {
  if (display_ != nullptr && milliseconds > 0) ::Sleep(static_cast<DWORD>(milliseconds));
}

void WindowsPlatform::take_console_input() {
  std::array<INPUT_RECORD, 64> records{};
  DWORD waiting = 0;
  while (::GetNumberOfConsoleInputEvents(input_, &waiting) && waiting > 0) {
    DWORD count = 0;
    if (!::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &count) ||
        count == 0) {
      return;
    }
    for (const INPUT_RECORD& record : std::span(records.data(), count)) {
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && frames_) {
        frames_->resize(window_size(display_));
        frames_->repaint();
      }
      if (record.EventType != KEY_EVENT) continue;
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): the system's record type
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access)
      const auto unit = static_cast<char16_t>(key.uChar.UnicodeChar);
      const std::optional<Key> translated =
          translate_key_event({key.bKeyDown != 0, key.wVirtualKeyCode, key.wVirtualScanCode, unit,
                               key.dwControlKeyState});
      if (!translated) continue;
      for (WORD repeat = std::max<WORD>(key.wRepeatCount, 1); repeat > 0; --repeat) {
        keys_.push_back(*translated);
      }
    }
  }
}

Key WindowsPlatform::next_taken_key() {
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

Key WindowsPlatform::read_key() {
  if (!keys_.empty()) return next_taken_key();
  if (redirected_input_) {
    // Redirected input is read only while a line is read, and it may never run dry: a
    // break that came since the last byte is taken before the next.
    if (control_events::take_break()) return break_key;
    for (;;) {
      control_events::begin_blocking_read();
      const std::optional<Key> key = redirected_input_->next_key();
      control_events::end_blocking_read();
      if (key) return *key;
      if (control_events::take_break()) return break_key;
    }
  }
  for (;;) {
    take_console_input();
    if (!keys_.empty()) return next_taken_key();
    // Ctrl-C and Ctrl-Break typed on the console are keys: one that came while the program
    // was busy drawing is kept, after the keys typed before it.
    if (control_events::take_break()) return break_key;
    const std::array<HANDLE, 2> waited{input_, control_events::break_event()};
    const DWORD woken = ::WaitForMultipleObjects(2, waited.data(), FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 + 1 && control_events::take_break()) return break_key;
    // The console has gone: its input has ended.
    if (woken == WAIT_FAILED) return {Key::Kind::end_of_input, 0};
  }
}

bool WindowsPlatform::key_waiting() {
  if (!keys_.empty()) return true;
  if (redirected_input_) return redirected_input_->key_waiting();
  take_console_input();
  return !keys_.empty();
}

// Redirected input has no keys typed ahead: the bytes after the last one used are left
// for the next reader.
void WindowsPlatform::discard_typeahead() {
  keys_.clear();
  control_events::take_break();
  if (input_console_) ::FlushConsoleInputBuffer(input_);
}

bool WindowsPlatform::write_output(std::string_view bytes) {
  return is_missing(output_) || write_fully(output_, bytes);
}

void WindowsPlatform::finish(const TextScreen& screen) {
  if (frames_) frames_->finish(screen);
  // Keys typed while nothing read them (during the march) go nowhere, not to the shell.
  discard_typeahead();
  give_back();
  if (redirected_input_) redirected_input_->give_back();
}

}  // namespace plaxen::windows
