// What the console needs of the machine: a display for the screen model, a keyboard,
// the standard streams and a clock for pauses. The platform layer implements it for a
// real terminal; the tests implement it in memory.
#pragma once

#include <cstdint>
#include <string_view>

namespace plaxen {

struct TextScreen;

// One key press: a character code 0-255, or an extended key given by its PC scan code.
// With redirected standard input every byte is a character key, and the end of the input
// is a key of its own.
struct Key {
  enum class Kind : std::uint8_t { character, extended, end_of_input };
  Kind kind = Kind::character;
  std::uint8_t code = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Whether each standard stream is the interactive terminal; tested once at start.
  virtual bool input_is_terminal() = 0;
  virtual bool output_is_terminal() = 0;

  // Brings the display up to date with the screen model: one frame. Called before every
  // wait for a key, before a pause and the bell, and at the end.
  virtual void show(const TextScreen& screen) = 0;
  virtual void bell() = 0;
  // A fixed delay so that a moving glyph can be seen; nothing where no display shows it.
  virtual void delay(int milliseconds) = 0;

  // Waits for the next key.
  virtual Key read_key() = 0;
  virtual bool key_waiting() = 0;
  virtual void discard_typeahead() = 0;

  // Bytes for a redirected standard output; a failed write is ignored.
  virtual void write_output(std::string_view bytes) = 0;

  // The end of the run: the last frame, with the cursor shown at the screen's cursor in
  // the shape it had at start, and the terminal as it was found.
  virtual void finish(const TextScreen& screen) = 0;
};

}  // namespace plaxen
