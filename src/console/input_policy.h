// How the console treats its input, chosen once at start (start_console) from where
// standard input comes from and where the output goes: the translation of keys, when typed
// characters go into the line, where the line being typed is shown, and whether a stop
// waits for a key. Nothing asks the platform again.
#pragma once

#include <cstdint>

#include "console/line_editor.h"

namespace plaxen {

// Where the line being typed is shown.
enum class Echo : std::uint8_t {
  in_output,  // on the screen, which is the output: Enter adds nothing
  on_screen,  // on the screen beside a byte stream output, which takes the line at Enter;
              // the screen's cursor follows the stream's line end to the next row
  none,       // nowhere: the byte stream output takes the line at Enter
  in_stream,  // into the byte stream as it is typed, on a terminal that cannot place its
              // cursor: the text grows at its end, and Backspace and a blank take back
              // what changed; Enter adds only the line end
};

struct InputPolicy {
  // Keys into editing actions: the keyboard's keys, or the bytes of a redirected input.
  KeyAction (*translate)(Key) = translate_key;
  // Typed characters go into the line as soon as no further key is waiting (the keyboard);
  // otherwise only in full groups, whatever the timing (redirected input).
  bool put_when_idle = true;
  Echo echo = Echo::in_output;
  // LF is Enter as CR is, and a CR LF one Enter: the keys of a terminal that cannot place
  // its cursor, where an editor's shell buffer sends each line with LF (standard output
  // that terminal or a file).
  bool lf_is_enter = false;
  // A stop waits for a key before the end: the screen is the display and the keyboard
  // the input.
  bool closing_key_wait = true;
};

}  // namespace plaxen
