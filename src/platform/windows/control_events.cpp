/*
 * Shares file-level state between the program's thread and the handlers the system calls. A break
 * request raises a flag and an event and cancels a read in progress; the reader collects it
 * through `take_break`. Other control events and crashes restore the console last passed to
 * `attach`, at most once per `attach`.
 */
#include "platform/windows/control_events.h"

#include <atomic>

namespace plaxen::windows::control_events {
namespace {

HANDLE break_requested = nullptr;
std::atomic<bool> break_pending{false};
HANDLE reading_thread = nullptr;  // the thread of a blocking read, while it reads
std::atomic<bool> reading{false};
FoundConsole attached{};
std::atomic<bool> is_attached{false};
LPTOP_LEVEL_EXCEPTION_FILTER earlier_filter = nullptr;

void give_back_attached() {
  if (is_attached.exchange(false)) restore(attached);
}

BOOL WINAPI on_control_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // Raised before the event and the cancel, so a reader woken by either finds the request in
      // `take_break`.
      break_pending = true;
      ::SetEvent(break_requested);
      if (reading) ::CancelSynchronousIo(reading_thread);
      return TRUE;
    default:
      // Close, logoff, shutdown: the process ends after this; the next handler ends it.
      give_back_attached();
      return FALSE;
  }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS* exception) {
  give_back_attached();
  return earlier_filter != nullptr ? earlier_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void restore(const FoundConsole& found) {
  if (found.display != nullptr) {
    if (!found.virtual_terminal_reset.empty()) {
      DWORD written = 0;
      ::WriteConsoleW(found.display, found.virtual_terminal_reset.data(),
                      static_cast<DWORD>(found.virtual_terminal_reset.size()), &written, nullptr);
    }
    ::SetConsoleTextAttribute(found.display, found.attributes);
    CONSOLE_CURSOR_INFO cursor = found.cursor;
    cursor.bVisible = TRUE;  // shown at the end, as on every way out
    ::SetConsoleCursorInfo(found.display, &cursor);
    ::SetConsoleMode(found.display, found.display_mode);
  }
  if (found.input != nullptr) ::SetConsoleMode(found.input, found.input_mode);
}

// Must run on the thread that will read: GetCurrentThread returns a pseudo-handle meaning
// whichever thread uses it, so the handler needs this real duplicate to name the reader.
void install() {
  break_requested = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                    &reading_thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  ::SetConsoleCtrlHandler(on_control_event, TRUE);
  earlier_filter = ::SetUnhandledExceptionFilter(on_crash);
}

void uninstall() {
  ::SetUnhandledExceptionFilter(earlier_filter);
  ::SetConsoleCtrlHandler(on_control_event, FALSE);
  ::CloseHandle(reading_thread);
  ::CloseHandle(break_requested);
  reading_thread = nullptr;
  break_requested = nullptr;
}

// The copy is complete before the flag rises, so a handler that sees the flag restores full data.
void attach(const FoundConsole& found) {
  attached = found;
  is_attached = true;
}

void detach() { is_attached = false; }

HANDLE break_event() { return break_requested; }

// Event first, then flag: a break landing in between costs at most one empty wake-up. The other
// way round, its event could be reset with the flag still up, and the wait would sleep through it.
bool take_break() {
  ::ResetEvent(break_requested);
  return break_pending.exchange(false);
}

void begin_blocking_read() { reading = true; }
void end_blocking_read() { reading = false; }

}  // namespace plaxen::windows::control_events
