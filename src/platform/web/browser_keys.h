// Key presses in a web page into the keys of the console. Pure and free of the browser's
// API, so that the translation is tested on every system: the page's host passes the
// fields of each KeyboardEvent it gets (and each character of text typed on a touch
// keyboard or pasted) and learns whether the program takes the key.
#pragma once

#include <optional>
#include <string_view>

#include "screen/screen.h"

namespace plaxen::web {

// The fields of a KeyboardEvent the translation reads.
struct BrowserKey {
  std::string_view code;  // the physical key: "KeyA", "Digit2", "ArrowUp", "Numpad7"...
  std::string_view key;   // what it means on the layout: "a", "@", "Home", "Enter"...
  char32_t typed = 0;     // the character `key` is when it is one character, else 0
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;  // getModifierState("AltGraph"): the key types a character
};

// The key a press stands for, or nothing: a modifier key alone, a key the PC keyboard
// gives no code for, or a character outside code page 437. By the PC keyboard's codes
// (platform/pc_keys.h): Ctrl with Pause is the break key (character 3); the function
// keys, the cursor block, Esc, Backspace, Tab and Enter by their codes under Shift, Ctrl
// and Alt; Alt and Ctrl with a key of the main block by where the key is (its `code`),
// whatever the layout: Alt by its scan code, Ctrl by its control character (Ctrl-2 the
// null character's key); any other key by the character it types, ASCII as its code and
// the rest as the glyph key of its code page 437 code.
std::optional<Key> translate_browser_key(const BrowserKey& event);

// A character of text that arrives as text (typed on a touch keyboard, `as_glyph` false,
// or pasted, `as_glyph` true): printable ASCII as its character code, or as a glyph key
// when pasted, anything else as the glyph key of its code page 437 code; nothing when
// code page 437 has no glyph for it.
std::optional<Key> text_key(char32_t character, bool as_glyph);

}  // namespace plaxen::web
