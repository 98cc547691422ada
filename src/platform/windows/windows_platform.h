// The platform on the Windows console: key events from the console's input buffer,
// frames of the screen model as VT sequences where the console takes them (Windows 10 and
// later, Windows Terminal) or else through its cell API, the bell, delays, redirected
// standard streams, and the console given back as it was found at every way out.
//
// Where the screen is shown: on standard output when it is the console; otherwise on the
// console itself (CONOUT$) when standard input is the console; otherwise nowhere, and
// then nothing waits. Nothing but the bytes of `write_output` reaches a redirected
// standard output.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/display/display.h"
#include "platform/windows/control_events.h"
#include "platform/windows/redirected_input.h"
#include "platform/windows/screen_buffer.h"
#include "screen/platform.h"

namespace plaxen::windows {

class WindowsPlatform final : public Platform {
 public:
  // Tests each standard handle once for being the console, finds the display, and puts
  // the keyboard and the display into the modes of the run.
  WindowsPlatform();
  // Gives the console back as it was found if `finish` has not.
  ~WindowsPlatform() override;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;
  WindowsPlatform(WindowsPlatform&&) = delete;
  WindowsPlatform& operator=(WindowsPlatform&&) = delete;

  bool input_is_terminal() override { return input_console_; }
  bool output_is_terminal() override { return output_console_; }
  void show(const TextScreen& screen) override;
  void bell() override;
  void delay(int milliseconds) override;
  // Ctrl-C and Ctrl-Break typed on the console are the character 3, in their place among
  // the keys. With input redirected, one that came since the last call or while it waits
  // for the input is the character 3; every byte is a character.
  Key read_key() override;
  bool key_waiting() override;
  void discard_typeahead() override;
  bool write_output(std::string_view bytes) override;
  void finish(const TextScreen& screen) override;

 private:
  // Takes every input record waiting in the console's buffer, without waiting.
  void take_console_input();
  Key next_taken_key();
  // The display pipeline for this console: VT frames where it carries them out, else
  // frames through the cell API.
  void open_frames();
  void write_display(std::string_view utf8);
  void give_back();

  HANDLE input_;
  HANDLE output_;
  bool input_console_;
  bool output_console_;
  HANDLE display_ = nullptr;  // where frames go; nullptr: nowhere
  control_events::FoundConsole found_{};
  bool given_back_ = true;
  std::optional<ScreenBuffer> screen_buffer_;  // the cells of a console without VT frames
  std::unique_ptr<Display> frames_;            // nullptr: no display
  // A VT console's cursor also takes the console's size for the shape: the half-height
  // block of insert mode has no VT sequence of its own.
  std::optional<ConsoleCursor> vt_cursor_;
  std::deque<Key> keys_;  // keys taken from the console's buffer, not yet read
  std::optional<HandleInput> redirected_input_;
};

}  // namespace plaxen::windows
