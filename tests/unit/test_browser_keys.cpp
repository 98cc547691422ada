// A web page's key presses and text into the console's keys: the PC keyboard's codes by
// the KeyboardEvent fields a browser gives (code, key, modifiers), on more than one layout.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "platform/web/browser_keys.h"

namespace plaxen {

// Declared in the namespace of Key and outside the unnamed one, so that GoogleTest finds it by
// argument-dependent lookup and the definition in the other test file links; a failed comparison
// then prints keys through it.
void PrintTo(const Key& key, std::ostream* out);  // in test_key_decoder.cpp

namespace {

using web::BrowserKey;

// The same number is a different key in each kind, so an expectation must name both: 3 is Ctrl-C
// as ch(3), Ctrl-2 as ext(0x03) and the heart as glyph(0x03).
Key ch(std::uint8_t code) { return {Key::Kind::character, code}; }
Key ext(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }
Key glyph(std::uint8_t code) { return {Key::Kind::glyph, code}; }

// One bit per modifier, so that a row can join them with |: ctrl | alt is 6, and press tests each
// bit on its own. The enum is unscoped because the joined value is passed on as a plain unsigned.
enum Held : unsigned { none = 0, shift = 1, ctrl = 2, alt = 4, alt_graph = 8 };

// A press of the key at `code` that means `key` on the layout in use.
BrowserKey press(std::string_view code, std::string_view key, unsigned held = none) {
  // A one-byte key is its own code point, "a" giving 0x61, while a name such as "Home" or an empty
  // key gives 0. The cast keeps a byte above 127 from being sign-extended into a huge code point.
  const char32_t typed = key.size() == 1 ? static_cast<unsigned char>(key[0]) : 0;
  // Positional initialisation: the order must follow the fields of BrowserKey, and the four flags
  // are all bool, so a swapped pair would still compile.
  return {code,
          key,
          typed,
          (held & shift) != 0,
          (held & ctrl) != 0,
          (held & alt) != 0,
          (held & alt_graph) != 0};
}
// A press that types a character outside ASCII (given as its code point).
BrowserKey typing(std::string_view code, char32_t typed, unsigned held = none) {
  // The empty key leaves typed at 0 for now; the call is here to turn the held bits into flags.
  BrowserKey event = press(code, "", held);
  event.key = "x";  // one character; only `typed` is read for it
  event.typed = typed;
  return event;
}

struct Case {
  std::string name;
  BrowserKey event;
  // An empty optional says that the press gives the console no key.
  std::optional<Key> key;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT, so that one wrong row does not hide the rows after it; the name
    // tells which row failed.
    EXPECT_EQ(web::translate_browser_key(c.event), c.key) << c.name;
  }
}

// A named key has separate codes by modifier, not one code plus flags: Home is 0x47 alone and 0x77
// with Ctrl. With Ctrl and Alt both held, F1 must give 0x68, the code of Alt-F1.
TEST(BrowserKeys, NamedKeysByShiftState) {
  check({
      {"Home", press("Home", "Home"), ext(0x47)},
      {"Ctrl-Home", press("Home", "Home", ctrl), ext(0x77)},
      {"Ctrl-End", press("End", "End", ctrl), ext(0x75)},
      {"Ctrl-Left", press("ArrowLeft", "ArrowLeft", ctrl), ext(0x73)},
      {"Ctrl-PgUp", press("PageUp", "PageUp", ctrl), ext(0x84)},
      {"Insert", press("Insert", "Insert"), ext(0x52)},
      {"Delete", press("Delete", "Delete"), ext(0x53)},
      {"Esc", press("Escape", "Escape"), ch(27)},
      {"Alt-Esc", press("Escape", "Escape", alt), ext(0x01)},
      {"Backspace", press("Backspace", "Backspace"), ch(8)},
      {"Ctrl-Backspace", press("Backspace", "Backspace", ctrl), ch(127)},
      {"Tab", press("Tab", "Tab"), ch(9)},
      {"Shift-Tab", press("Tab", "Tab", shift), ext(0x0F)},
      {"Enter", press("Enter", "Enter"), ch(13)},
      {"Ctrl-Enter", press("Enter", "Enter", ctrl), ch(10)},
      {"keypad Enter", press("NumpadEnter", "Enter"), ch(13)},
      {"F1", press("F1", "F1"), ext(0x3B)},
      {"Shift-F10", press("F10", "F10", shift), ext(0x5D)},
      {"F11", press("F11", "F11"), ext(0x85)},
      {"Alt-F12", press("F12", "F12", alt), ext(0x8C)},
      {"Ctrl-Alt-F1: Alt counts", press("F1", "F1", ctrl | alt), ext(0x68)},
      {"F13 is no PC key", press("F13", "F13"), std::nullopt},
  });
}

// The place alone cannot decide here: Numpad7 is Home or the digit 7 depending on the key field,
// which carries the effect of Num Lock.
TEST(BrowserKeys, KeypadByNumLock) {
  check({
      {"Num Lock off: Home", press("Numpad7", "Home"), ext(0x47)},
      {"Num Lock off: Ctrl-Left", press("Numpad4", "ArrowLeft", ctrl), ext(0x73)},
      {"Num Lock off: Delete", press("NumpadDecimal", "Delete"), ext(0x53)},
      {"Num Lock off: the middle key", press("Numpad5", "Clear"), std::nullopt},
      {"Num Lock on: a digit", press("Numpad7", "7"), ch('7')},
      {"Num Lock on: the point", press("NumpadDecimal", "."), ch('.')},
      {"plus", press("NumpadAdd", "+"), ch('+')},
  });
}

TEST(BrowserKeys, CtrlWithTheMainBlock) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string code = std::string("Key") + letter;
    const std::string key(1, static_cast<char>(letter - 'A' + 'a'));
    // The control code is the letter's position in the alphabet: KeyA gives 1, KeyC gives 3 and
    // KeyZ gives 26.
    EXPECT_EQ(web::translate_browser_key(press(code, key, ctrl)),
              ch(static_cast<std::uint8_t>(letter - 'A' + 1)))
        << code;
  }
  // Shift does not change a letter's control code, and Digit2 gives the same extended key whether
  // the browser reports 2 or @. On AZERTY, KeyA reporting q gives 1, where going by the letter
  // would give 17.
  check({
      {"Ctrl-C breaks", press("KeyC", "c", ctrl), ch(3)},
      {"Ctrl-Shift-R", press("KeyR", "R", ctrl | shift), ch(18)},
      {"Ctrl-[", press("BracketLeft", "[", ctrl), ch(27)},
      {"Ctrl-\\", press("Backslash", "\\", ctrl), ch(28)},
      {"Ctrl-]", press("BracketRight", "]", ctrl), ch(29)},
      {"Ctrl-^", press("Digit6", "^", ctrl | shift), ch(30)},
      {"Ctrl-_", press("Minus", "_", ctrl | shift), ch(31)},
      {"Ctrl-2", press("Digit2", "2", ctrl), ext(0x03)},
      {"Ctrl-@", press("Digit2", "@", ctrl | shift), ext(0x03)},
      {"Ctrl-1 stays the browser's", press("Digit1", "1", ctrl), std::nullopt},
      {"Ctrl-Break", press("Pause", "Cancel", ctrl), ch(3)},
      {"Pause alone", press("Pause", "Pause"), std::nullopt},
      {"Ctrl-PrtSc", press("PrintScreen", "PrintScreen", ctrl), ext(0x72)},
      {"Ctrl-Q on AZERTY: the key's place, not its letter", press("KeyA", "q", ctrl), ch(1)},
  });
}

// Letters keep the scan code of their place, but the digit row has a run of its own: 1 is 0x78, 9
// is 0x78 + 8 = 0x80, and 0 follows as 0x81.
TEST(BrowserKeys, AltWithTheMainBlockByPlace) {
  check({
      {"Alt-A", press("KeyA", "a", alt), ext(0x1E)},
      {"Alt-Shift-A", press("KeyA", "A", alt | shift), ext(0x1E)},
      {"Alt-Q on AZERTY: the key's place", press("KeyA", "q", alt), ext(0x1E)},
      {"Alt-1", press("Digit1", "1", alt), ext(0x78)},
      {"Alt-9", press("Digit9", "9", alt), ext(0x80)},
      {"Alt-0", press("Digit0", "0", alt), ext(0x81)},
      {"Alt-minus", press("Minus", "-", alt), ext(0x82)},
      {"Alt-equals", press("Equal", "=", alt), ext(0x83)},
      {"Alt-comma", press("Comma", ",", alt), ext(0x33)},
      {"Alt-Space has no code", press("Space", " ", alt), std::nullopt},
  });
}

// Ctrl and Alt together may be a chord or AltGr, and the typed character settles it. On Digit2 a 2
// is the chord, 0x79, while @ without Shift cannot come from that key's own pair and so is typed
// text. The euro sign gives nothing with or without AltGr, since code page 437 has no such
// character.
TEST(BrowserKeys, CharactersByWhatTheyType) {
  check({
      {"a letter", press("KeyA", "a"), ch('a')},
      {"a capital", press("KeyA", "A", shift), ch('A')},
      {"a digit", press("Digit1", "1"), ch('1')},
      {"space", press("Space", " "), ch(' ')},
      {"e acute (French layout)", typing("Digit2", U'\u00E9'), glyph(0x82)},
      {"pound sign", typing("Digit3", U'\u00A3', shift), glyph(0x9C)},
      {"AltGr-2 on a German layout (Windows: Ctrl and Alt held)",
       press("KeyQ", "@", ctrl | alt | alt_graph), ch('@')},
      {"AltGr-Q on a German layout as Ctrl and Alt alone", press("KeyQ", "@", ctrl | alt), ch('@')},
      {"AltGr-8 on a German layout as Ctrl and Alt alone", press("Digit8", "[", ctrl | alt),
       ch('[')},
      {"AltGr-O on a Polish layout as Ctrl and Alt alone", typing("KeyO", U'\u00F3', ctrl | alt),
       glyph(0xA2)},
      {"Ctrl-Alt-Q: a letter is the chord, Alt's code", press("KeyQ", "q", ctrl | alt), ext(0x10)},
      {"Ctrl-Alt-2: the key's own digit is the chord", press("Digit2", "2", ctrl | alt), ext(0x79)},
      {"Ctrl-Alt-Shift-1: the key's own shifted character is the chord",
       press("Digit1", "!", ctrl | alt | shift), ext(0x78)},
      {"AltGr-2 on a Spanish layout as Ctrl and Alt alone: @ is no shifted key there",
       press("Digit2", "@", ctrl | alt), ch('@')},
      {"Ctrl-Alt with a keypad digit is no AltGr", press("Numpad1", "1", ctrl | alt), std::nullopt},
      {"AltGr with a letter (Linux: only AltGraph)", typing("KeyE", U'\u20AC', alt_graph),
       std::nullopt},
      {"a character code page 437 lacks", typing("KeyE", U'\u20AC'), std::nullopt},
      {"Shift alone", press("ShiftLeft", "Shift", shift), std::nullopt},
      {"a dead key", press("BracketLeft", "Dead"), std::nullopt},
      {"a touch keyboard's key", press("", "Unidentified"), std::nullopt},
  });
}

// The key left of 1 on a French keyboard types ², code 253: the console ignores it, typed
// or pasted, as it ignores that key on every keyboard.
TEST(BrowserKeys, TheKeyOfCode253IsIgnored) {
  const std::optional<Key> typed = web::translate_browser_key(typing("Backquote", U'\u00B2'));
  // Translation still delivers the key; it is the later translate_key step that ignores it.
  EXPECT_EQ(typed, glyph(253));
  const std::optional<Key> pasted = web::text_key(U'\u00B2', true);
  for (const std::optional<Key>& key : {typed, pasted}) {
    // Must be an ASSERT: it leaves the test before the next line dereferences an empty optional.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(translate_key(*key).kind, KeyAction::Kind::ignored);
  }
}

// The flag true asks for glyphs even where ASCII would do, so '1' becomes glyph('1') instead of
// ch('1'). The heart stays a glyph with either flag, because as a character its code 3 would be
// Ctrl-C.
TEST(BrowserKeys, TextAsKeysOrGlyphs) {
  using web::text_key;
  EXPECT_EQ(text_key(U'1', false), ch('1'));
  EXPECT_EQ(text_key(U' ', false), ch(' '));
  EXPECT_EQ(text_key(U'1', true), glyph('1'));
  EXPECT_EQ(text_key(U'\u2665', true), glyph(0x03));  // a control code's glyph
  EXPECT_EQ(text_key(U'\u2665', false), glyph(0x03));
  EXPECT_EQ(text_key(U'\u00BD', true), glyph(0xAB));
  EXPECT_EQ(text_key(U'\u2592', true), glyph(0xB1));
  EXPECT_EQ(text_key(U'\u20AC', true), std::nullopt);  // no glyph: the host rings
  // A tab in the text is a control character, not the picture that code page 437 shows for code 9,
  // so it gives no key.
  EXPECT_EQ(text_key(U'\t', true), std::nullopt);
  EXPECT_EQ(text_key(U'\u2007', true), std::nullopt);  // code 0's glyph is no character
  EXPECT_EQ(text_key(U'\U0001F600', true), std::nullopt);
}

}  // namespace
}  // namespace plaxen
