// What the console needs of the machine: a display for the screen model, a keyboard, the
// standard streams and a clock for pauses. Each system implements it once (the terminal
// platform on POSIX systems, the Windows platform on Windows, the page's platform in a
// web browser); the tests implement it in memory. An implementation sees only the screen
// model (screen/screen.h), never the console's operations, and the console calls it from
// one thread.
#pragma once

#include <string_view>

#include "screen/screen.h"

namespace plaxen {

class Platform {
 public:
  virtual ~Platform() = default;

  // Whether each standard stream is the interactive display; asked once, at start. The
  // console decides from the answers where its output goes: to the screen model, shown
  // through `show`, or as bytes through `write_output`.
  virtual bool input_is_terminal() = 0;
  virtual bool output_is_terminal() = 0;
  // Whether standard output is a terminal that cannot place its cursor (one that says it
  // is dumb, say): it is then written as a byte stream, as a redirected output is
  // (`output_is_terminal` is false), and typed text is echoed into it as it is typed.
  virtual bool output_is_plain_terminal() { return false; }
  // Whether standard input is such a terminal, whatever standard output is: the lines
  // typed there may end with LF (an editor's shell buffer sends them so).
  virtual bool input_is_plain_terminal() { return false; }

  // Brings the display up to date with the screen model: one frame, its output gathered
  // and written at once. The cursor is shown at the screen cursor (a column of 81 stands
  // on column 80), in the screen's shape, only when the screen says it is visible. The
  // console calls it before every wait for a key, before a pause and the bell. Where no
  // display shows the screen it does nothing.
  virtual void show(const TextScreen& screen) = 0;
  // The audible bell, or nothing where there is none.
  virtual void bell() = 0;
  // Waits a fixed time so that a moving glyph can be seen; returns at once where no
  // display shows the screen.
  virtual void delay(int milliseconds) = 0;

  // Waits for the next key. From the keyboard: a character code, or an extended key by
  // its PC scan code; a break request (Ctrl-Break, or an interrupt signal while it waits)
  // is the character 3. From a redirected standard input: every byte as a character key
  // (a break request since the last call, or while it waits, is the character 3), then
  // `end_of_input` for every further call. Never waits after `end_of_input`.
  virtual Key read_key() = 0;
  // Whether `read_key` would return without waiting.
  virtual bool key_waiting() = 0;
  // Drops the keys typed but not yet read; nothing for a redirected standard input.
  virtual void discard_typeahead() = 0;

  // Bytes for a redirected standard output, written in full and unchanged (the console
  // has already made its line ends); a failed write is ignored (a full device, say).
  // Returns false when nothing written can ever be read: the output is a pipe whose reader
  // has gone.
  virtual bool write_output(std::string_view bytes) = 0;

  // The end of the run, on every way out: the last frame, with the cursor shown at the
  // screen's cursor in the shape the display had at start, and the display, keyboard and
  // streams given back as they were found. Called once; nothing is called after it.
  virtual void finish(const TextScreen& screen) = 0;
};

}  // namespace plaxen
