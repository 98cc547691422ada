// The console's control events and the process's crashes, as a console program must handle
// them. Ctrl-C and Ctrl-Break are break requests: they set an event the platform waits on
// and cut short a blocking read of standard input. Closing the console window, logging off
// and shutting down, and a crash, give the console back as it was found before the process
// ends. The handlers run on threads of their own; what they restore is set beforehand.
#pragma once

#include <windows.h>

#include <string>

namespace plaxen::windows::control_events {

// What the console was found as, and what the run changed.
struct FoundConsole {
  HANDLE input = nullptr;  // the keyboard, when its mode was changed
  DWORD input_mode = 0;
  HANDLE display = nullptr;  // the screen buffer, when its mode was changed
  DWORD display_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 7;
  // The VT state a frame may leave, reset first (see state_reset); empty where the
  // frames are not VT sequences.
  std::wstring virtual_terminal_reset;
};

// Gives the console back: the VT state of the frames reset, then the colours, the cursor
// and the modes as found. Safe to repeat.
void restore(const FoundConsole& found);

// Installs the control handler and the crash filter; `uninstall` takes them away.
void install();
void uninstall();
// The console the handlers give back when the process ends; `detach`: given back already.
void attach(const FoundConsole& found);
void detach();

// Signalled by a break request; reset by `take_break`.
HANDLE break_event();
// Whether a break request came since the last call; clears it.
bool take_break();
// A blocking read of standard input on this thread is about to start, or is over: a
// break request meanwhile cancels it.
void begin_blocking_read();
void end_blocking_read();

}  // namespace plaxen::windows::control_events
