// The keys of the PC keyboard as the console knows them: for each named key, alone and
// with Shift, Ctrl or Alt, the character code or extended scan code it gives, and the
// scan codes of Alt with the keys of the main block; and the glyph key of a character
// that arrives as text. Every backend that starts from named keys (a terminal's
// sequences, Windows key events, a browser's key codes) takes its codes from here. Pure.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/screen.h"

namespace plaxen {

// The keys whose codes depend on Shift, Ctrl and Alt.
enum class PcKey : std::uint8_t {
  escape,
  backspace,
  tab,
  enter,
  up,
  down,
  right,
  left,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
  f1,  // and F2 to F12 after it
  f12 = f1 + 11,
};

// A key by its character code, and an extended key by its PC scan code.
constexpr Key character(std::uint8_t code) { return {Key::Kind::character, code}; }
constexpr Key extended(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }

// F`number`, 1 to 12.
constexpr PcKey pc_function_key(int number) {
  return static_cast<PcKey>(static_cast<int>(PcKey::f1) + number - 1);
}

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The code of `key` with `modifiers`. Alt outranks Ctrl and Ctrl outranks Shift, as on
// the PC keyboard: only the highest of those held counts.
Key pc_key(PcKey key, Modifiers modifiers);

// Alt with the key of the main block that types `c` unshifted (a letter in either case):
// its scan code for the letters and the punctuation keys, 78-83 hexadecimal for the
// digits 1 to 0, minus and equals. Nothing for a character of no such key.
std::optional<Key> pc_alt_key(char c);

// A character that arrives as text (UTF-8 from a terminal, Unicode from a key event or a
// browser): the glyph key of its code page 437 code, which never acts as the control key
// of that code. Nothing for a character without a glyph there, nor for code 0: the
// keyboard's null is the extended key 3.
std::optional<Key> glyph_key(char32_t character);

}  // namespace plaxen
