// The Windows console's key events into the console's keys: every row of the key table
// as the console reports the key (virtual key, scan code, character, modifier state).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/windows/key_events.h"

namespace plaxen {

// Feeds hand-built console key records to translate_key_event and compares the optional key that
// comes back with the expected one. The helpers press and release build the records, ch, ext and
// glyph build the expected keys, and check runs a table of cases through the translation. An empty
// optional is the expected result for an event that gives no key. The tests share only constants,
// so rows and tests can be reordered freely. This declaration lets GoogleTest print a key readably
// in a failure message, and its definition must be linked in from the other test source.
void PrintTo(const Key& key, std::ostream* out);  // in test_key_decoder.cpp

namespace {

using windows::KeyEvent;
using windows::translate_key_event;
namespace vk = windows::vk;

constexpr std::uint32_t shift = windows::shift_pressed;
constexpr std::uint32_t ctrl = windows::left_ctrl_pressed;
constexpr std::uint32_t alt = windows::left_alt_pressed;
// Windows reports AltGr as right Alt together with left Ctrl, so this value contains the same bit
// as ctrl. The AltGr-Q row relies on that: the result must be the typed @ and not a Ctrl or Alt
// chord.
constexpr std::uint32_t alt_gr = windows::right_alt_pressed | windows::left_ctrl_pressed;
// Windows sets this bit for the separate cursor block and the keypad's Enter. The keypad's own
// cursor keys come without it.
constexpr std::uint32_t enhanced = windows::enhanced_key;

Key ch(std::uint8_t code) { return {Key::Kind::character, code}; }
// The argument is the code the editor receives, which need not be the scan code of the key
// pressed: Ctrl-Left is pressed with 0x4B and expected as 0x73.
Key ext(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }
// Carries a code page 437 code under a kind of its own, so that a pasted heart, glyph(3), stays
// apart from Ctrl-C, ch(3).
Key glyph(std::uint8_t code) { return {Key::Kind::glyph, code}; }

KeyEvent press(std::uint16_t virtual_key, std::uint16_t scan_code, char16_t character,
               std::uint32_t state = 0) {
  return {true, virtual_key, scan_code, character, state};
}
// Needed because two keys arrive on a release: a character composed with Alt and the keypad, and
// Ctrl-PrtSc.
KeyEvent release(std::uint16_t virtual_key, std::uint16_t scan_code, char16_t character,
                 std::uint32_t state = 0) {
  return {false, virtual_key, scan_code, character, state};
}

struct Case {
  std::string name;
  KeyEvent event;
  std::optional<Key> key;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT lets the remaining rows run after a failure. The name is streamed because failures in
    // a table all point at this one line.
    EXPECT_EQ(translate_key_event(c.event), c.key) << c.name;
  }
}

// The PC scan codes of the letter keys, A to Z.
constexpr std::uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

TEST(KeyEvents, ControlCharactersTypedWithCtrl) {
  // Ctrl with a letter types codes 1 to 26, whatever the editor makes of them.
  for (int letter = 0; letter < 26; ++letter) {
    const auto code = static_cast<std::uint8_t>(letter + 1);
    // Some of these codes also belong to other keys: Ctrl-I is letter 8 and gives 9, the same key
    // as Tab.
    EXPECT_EQ(translate_key_event(press(static_cast<std::uint16_t>(vk::letter_a + letter),
                                        letter_scan[letter], code, ctrl)),
              ch(code))
        << "Ctrl-" << static_cast<char>('A' + letter);
  }
  check({
      {"Ctrl-\\", press(0xDC, 0x2B, 28, ctrl), ch(28)},
      {"Ctrl-]", press(0xDD, 0x1B, 29, ctrl), ch(29)},
      {"Ctrl-^ (Ctrl-Shift-6)", press(0x36, 0x07, 30, ctrl | shift), ch(30)},
      {"Ctrl-_ (Ctrl-Shift-minus)", press(vk::oem_minus, 0x0C, 31, ctrl | shift), ch(31)},
  });
}

TEST(KeyEvents, KeysOfControlCodes) {
  // The reported character comes before the virtual key: Enter with character 10 gives 10, not 13.
  // Only where the character is 0, as in the second Esc row, must the code come from the virtual
  // key.
  check({
      {"Esc", press(vk::escape, 0x01, 27), ch(27)},
      {"Esc without its character (wine)", press(vk::escape, 0x01, 0), ch(27)},
      {"Backspace", press(vk::back, 0x0E, 8), ch(8)},
      {"Tab", press(vk::tab, 0x0F, 9), ch(9)},
      {"Enter", press(vk::enter, 0x1C, 13), ch(13)},
      {"keypad Enter", press(vk::enter, 0x1C, 13, enhanced), ch(13)},
      {"Ctrl-Enter", press(vk::enter, 0x1C, 10, ctrl), ch(10)},
      {"Ctrl-Break", press(vk::cancel, 0x46, 3, ctrl | enhanced), ch(3)},
      {"Ctrl-Backspace types 127", press(vk::back, 0x0E, 127, ctrl), ch(127)},
  });
}

TEST(KeyEvents, CharactersByTheirCodePage437Glyph) {
  // The character decides here, not the key: the black square is sent with the virtual key of A.
  // Pasted text has neither virtual key nor scan code. The same e acute is a glyph when typed but
  // a character key when composed with Alt.
  check({
      {"space", press(0x20, 0x39, u' '), ch(32)},
      {"a", press(0x41, 0x1E, u'a'), ch('a')},
      {"A with Shift", press(0x41, 0x1E, u'A', shift), ch('A')},
      {"keypad 7 with Num Lock", press(vk::numpad_0 + 7, 0x47, u'7'), ch('7')},
      {"AltGr-Q types @", press(0x51, 0x10, u'@', alt_gr), ch('@')},
      // Text beyond ASCII comes as glyph keys, which never act as control keys.
      {"e acute", press(0x45, 0x12, u'\u00E9'), glyph(0x82)},
      {"superscript two, code 253", press(0xDE, 0x29, u'\u00B2'), glyph(253)},
      {"black square, code 254", press(0x41, 0x1E, u'\u25A0'), glyph(254)},
      {"no-break space, code 255", press(0x20, 0x39, u'\u00A0'), glyph(255)},
      {"a pasted heart, code 3", press(0, 0, u'\u2665'), glyph(3)},
      {"house, code 127", press(0, 0, u'\u2302'), glyph(127)},
      {"figure space, code 0: no character", press(0, 0, u'\u2007'), std::nullopt},
      {"euro sign: not in code page 437", press(0x45, 0x12, u'\u20AC', alt_gr), std::nullopt},
      // Alt with keypad digits composes a code, as the PC's keyboard does.
      {"Alt and 130 on the keypad", release(vk::menu, 0x38, u'\u00E9'), ch(0x82)},
      {"Alt and 3 on the keypad", release(vk::menu, 0x38, 3), ch(3)},
  });
}

TEST(KeyEvents, FunctionKeysUnderEachShift) {
  // The loop stops at F10, whose scan code is 0x3B + 9 = 0x44. F11 and F12 have scan codes 0x57
  // and 0x58, outside that run, and get their own table below.
  for (int key = 0; key < 10; ++key) {
    const auto virtual_key = static_cast<std::uint16_t>(vk::f1 + key);
    const auto scan = static_cast<std::uint8_t>(0x3B + key);
    const std::string name = "F" + std::to_string(key + 1);
    // Each modifier has a run of ten codes: Shift-F10 is 0x5D, Ctrl-F10 is 0x67 and Alt-F10 is
    // 0x71.
    check({
        {name, press(virtual_key, scan, 0), ext(scan)},
        {"Shift-" + name, press(virtual_key, scan, 0, shift),
         ext(static_cast<std::uint8_t>(0x54 + key))},
        {"Ctrl-" + name, press(virtual_key, scan, 0, ctrl),
         ext(static_cast<std::uint8_t>(0x5E + key))},
        {"Alt-" + name, press(virtual_key, scan, 0, alt),
         ext(static_cast<std::uint8_t>(0x68 + key))},
    });
  }
  // These codes go in pairs for plain, Shift, Ctrl and Alt, from 0x85 to 0x8C. The last row sets
  // both Alt bits, which must count as one Alt.
  check({
      {"F11", press(vk::f1 + 10, 0x57, 0), ext(0x85)},
      {"F12", press(vk::f12, 0x58, 0), ext(0x86)},
      {"Shift-F11", press(vk::f1 + 10, 0x57, 0, shift), ext(0x87)},
      {"Shift-F12", press(vk::f12, 0x58, 0, shift), ext(0x88)},
      {"Ctrl-F11", press(vk::f1 + 10, 0x57, 0, ctrl), ext(0x89)},
      {"Ctrl-F12", press(vk::f12, 0x58, 0, ctrl), ext(0x8A)},
      {"Alt-F11", press(vk::f1 + 10, 0x57, 0, alt), ext(0x8B)},
      {"Alt-F12", press(vk::f12, 0x58, 0, alt | windows::right_alt_pressed), ext(0x8C)},
  });
}

TEST(KeyEvents, AltWithLettersDigitsMinusAndEquals) {
  for (int letter = 0; letter < 26; ++letter) {
    // The console still reports the letter as a character, but with Alt it must not become text:
    // Alt-A arrives with 'a' and gives 0x1E.
    EXPECT_EQ(
        translate_key_event(press(static_cast<std::uint16_t>(vk::letter_a + letter),
                                  letter_scan[letter], static_cast<char16_t>(u'a' + letter), alt)),
        ext(letter_scan[letter]))
        << "Alt-" << static_cast<char>('A' + letter);
  }
  // Alt-1 to Alt-9 are 78 to 80, Alt-0 81.
  for (int digit = 1; digit <= 10; ++digit) {
    // The 0 key sits to the right of 9, so 10 stands for it: 10 % 10 picks digit 0, the scan code
    // is 11 and the result 0x77 + 10 = 0x81.
    const auto virtual_key = static_cast<std::uint16_t>(vk::digit_0 + digit % 10);
    EXPECT_EQ(translate_key_event(press(virtual_key, static_cast<std::uint16_t>(digit + 1),
                                        static_cast<char16_t>(u'0' + digit % 10), alt)),
              ext(static_cast<std::uint8_t>(0x77 + digit)))
        << "Alt-" << digit % 10;
  }
  // Minus and equals continue the digit row: the result is again the scan code plus 0x76, so 0x0C
  // gives 0x82.
  check({
      {"Alt-minus", press(vk::oem_minus, 0x0C, u'-', alt), ext(0x82)},
      {"Alt-equals", press(vk::oem_plus, 0x0D, u'=', alt), ext(0x83)},
  });
}

TEST(KeyEvents, CursorBlockAndEditingKeys) {
  // Without Ctrl or Alt the cursor keys give their scan codes, while the Ctrl codes follow no such
  // rule. The last row has scan code 0, so the translation must find 0x4B from the virtual key.
  // Shift-Tab must give an extended key although character 9 is reported.
  check({
      {"Home", press(vk::home, 0x47, 0, enhanced), ext(0x47)},
      {"Up", press(vk::up, 0x48, 0, enhanced), ext(0x48)},
      {"PgUp", press(vk::prior, 0x49, 0, enhanced), ext(0x49)},
      {"Left", press(vk::left, 0x4B, 0, enhanced), ext(0x4B)},
      {"Right", press(vk::right, 0x4D, 0, enhanced), ext(0x4D)},
      {"End", press(vk::end, 0x4F, 0, enhanced), ext(0x4F)},
      {"Down", press(vk::down, 0x50, 0, enhanced), ext(0x50)},
      {"PgDn", press(vk::next, 0x51, 0, enhanced), ext(0x51)},
      {"Insert", press(vk::insert, 0x52, 0, enhanced), ext(0x52)},
      {"Delete", press(vk::delete_key, 0x53, 0, enhanced), ext(0x53)},
      {"Shift-Left is Left", press(vk::left, 0x4B, 0, enhanced | shift), ext(0x4B)},
      {"Ctrl-Left", press(vk::left, 0x4B, 0, enhanced | ctrl), ext(0x73)},
      {"Ctrl-Right", press(vk::right, 0x4D, 0, enhanced | ctrl), ext(0x74)},
      {"Ctrl-End", press(vk::end, 0x4F, 0, enhanced | ctrl), ext(0x75)},
      {"Ctrl-PgDn", press(vk::next, 0x51, 0, enhanced | ctrl), ext(0x76)},
      {"Ctrl-Home", press(vk::home, 0x47, 0, enhanced | ctrl), ext(0x77)},
      {"Ctrl-PgUp", press(vk::prior, 0x49, 0, enhanced | ctrl), ext(0x84)},
      {"Shift-Tab", press(vk::tab, 0x0F, 9, shift), ext(0x0F)},
      {"Ctrl-2, the null character's key", press(vk::digit_2, 0x03, 0, ctrl), ext(0x03)},
      {"Ctrl-PrtSc, on its release", release(vk::snapshot, 0x37, 0, ctrl | enhanced), ext(0x72)},
      // Keys of no row, which the editor ignores.
      {"Ctrl-Up", press(vk::up, 0x48, 0, enhanced | ctrl), ext(0x8D)},
      {"Alt-Home", press(vk::home, 0x47, 0, enhanced | alt), ext(0x97)},
      // The keypad's cursor keys with Num Lock off, and an event made up without a scan code.
      {"keypad Home", press(vk::home, 0x47, 0), ext(0x47)},
      {"Left without a scan code", press(vk::left, 0, 0), ext(0x4B)},
  });
}

TEST(KeyEvents, EventsThatAreNoKey) {
  // Some rows differ from a real key in one detail. Alt's release gives a key only with a composed
  // character, and PrtSc only when released. Alt with End is composing because the enhanced bit is
  // missing; Alt-Home with that bit gives 0x97. Alt-comma must not let its comma through as text.
  check({
      {"a released", release(0x41, 0x1E, u'a'), std::nullopt},
      {"Shift alone", press(vk::shift, 0x2A, 0, shift), std::nullopt},
      {"Ctrl alone", press(vk::control, 0x1D, 0, ctrl), std::nullopt},
      {"Alt released alone", release(vk::menu, 0x38, 0), std::nullopt},
      {"PrtSc pressed", press(vk::snapshot, 0x37, 0, ctrl | enhanced), std::nullopt},
      {"Alt with a keypad digit: composing", press(vk::numpad_0 + 1, 0x4F, 0, alt), std::nullopt},
      {"Alt with keypad End, Num Lock off: composing", press(vk::end, 0x4F, 0, alt), std::nullopt},
      {"Ctrl-1: no code", press(0x31, 0x02, 0, ctrl), std::nullopt},
      {"Alt-comma: no code", press(0xBC, 0x33, u',', alt), std::nullopt},
  });
}

}  // namespace
}  // namespace plaxen
