#include "platform/windows/key_events.h"

#include <array>

#include "platform/cp437.h"

namespace plaxen::windows {
namespace {

constexpr Key character(std::uint8_t code) { return {Key::Kind::character, code}; }
constexpr Key extended(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }

// The codes of a key alone and with Shift, Ctrl or Alt, as the PC keyboard gives them;
// nothing where it gives none.
struct ShiftedCodes {
  std::uint16_t virtual_key = 0;
  std::optional<Key> plain, shift, ctrl, alt;
};

constexpr std::array<ShiftedCodes, 14> shifted_codes{{
    {vk::escape, character(27), character(27), character(27), extended(0x01)},
    {vk::back, character(8), character(8), character(127), extended(0x0E)},
    {vk::tab, character(9), extended(0x0F), extended(0x94), extended(0xA5)},
    {vk::enter, character(13), character(13), character(10), extended(0x1C)},
    {vk::home, extended(0x47), extended(0x47), extended(0x77), extended(0x97)},
    {vk::up, extended(0x48), extended(0x48), extended(0x8D), extended(0x98)},
    {vk::prior, extended(0x49), extended(0x49), extended(0x84), extended(0x99)},
    {vk::left, extended(0x4B), extended(0x4B), extended(0x73), extended(0x9B)},
    {vk::right, extended(0x4D), extended(0x4D), extended(0x74), extended(0x9D)},
    {vk::end, extended(0x4F), extended(0x4F), extended(0x75), extended(0x9F)},
    {vk::down, extended(0x50), extended(0x50), extended(0x91), extended(0xA0)},
    {vk::next, extended(0x51), extended(0x51), extended(0x76), extended(0xA1)},
    {vk::insert, extended(0x52), extended(0x52), extended(0x92), extended(0xA2)},
    {vk::delete_key, extended(0x53), extended(0x53), extended(0x93), extended(0xA3)},
}};

// The scan codes of the letter keys, A to Z: what Alt with a letter gives.
constexpr std::array<std::uint8_t, 26> letter_scan_codes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

enum class Shift : std::uint8_t { plain, shift, ctrl, alt };

// F1-F10 are 3B-44 alone, 54-5D with Shift, 5E-67 with Ctrl, 68-71 with Alt; F11 and F12
// are 85 and 86, then 87 and 88, 89 and 8A, 8B and 8C.
Key function_key(std::uint16_t virtual_key, Shift shift) {
  constexpr std::array<int, 4> first_ten{0x3B, 0x54, 0x5E, 0x68};
  constexpr std::array<int, 4> last_two{0x85, 0x87, 0x89, 0x8B};
  const int index = virtual_key - vk::f1;  // 0 to 11
  const auto state = static_cast<std::size_t>(shift);
  const int code = index < 10 ? first_ten[state] + index : last_two[state] + index - 10;
  return extended(static_cast<std::uint8_t>(code));
}

std::optional<Key> shifted_key(std::uint16_t virtual_key, Shift shift) {
  if (virtual_key >= vk::f1 && virtual_key <= vk::f12) return function_key(virtual_key, shift);
  for (const ShiftedCodes& row : shifted_codes) {
    if (row.virtual_key != virtual_key) continue;
    switch (shift) {
      case Shift::plain: return row.plain;
      case Shift::shift: return row.shift;
      case Shift::ctrl: return row.ctrl;
      case Shift::alt: return row.alt;
    }
  }
  return std::nullopt;
}

bool is_shifted_key(std::uint16_t virtual_key) {
  return shifted_key(virtual_key, Shift::plain).has_value();
}

// Alt with a letter, a digit, minus or equals: 78-81 are Alt-1 to Alt-0.
std::optional<Key> alt_key(std::uint16_t virtual_key) {
  if (virtual_key >= vk::letter_a && virtual_key < vk::letter_a + 26) {
    return extended(letter_scan_codes[static_cast<std::size_t>(virtual_key - vk::letter_a)]);
  }
  if (virtual_key >= vk::digit_0 && virtual_key <= vk::digit_0 + 9) {
    const int digit = virtual_key - vk::digit_0;
    return extended(static_cast<std::uint8_t>(digit == 0 ? 0x81 : 0x77 + digit));
  }
  if (virtual_key == vk::oem_minus) return extended(0x82);
  if (virtual_key == vk::oem_plus) return extended(0x83);
  return std::nullopt;
}

// Alt with a keypad key (a digit, or with Num Lock off the cursor key on it) composes a
// character code, which comes with the release of Alt.
bool composes_code(const KeyEvent& event) {
  const bool keypad_digit = event.virtual_key >= vk::numpad_0 && event.virtual_key <= vk::numpad_0 + 9;
  const bool keypad_cursor = (event.control_state & enhanced_key) == 0 && event.scan_code >= 0x47 &&
                             event.scan_code <= 0x53;
  return keypad_digit || keypad_cursor;
}

// A character the console typed: ASCII as its character code (control codes included);
// anything else, text in Unicode, as the glyph key of its code page 437 code, which never
// acts as a control key. Code 0 is no character: the keyboard's null is the extended key 3.
std::optional<Key> typed_character(char16_t typed) {
  if (typed == 0) return std::nullopt;
  if (typed < 0x80) return character(static_cast<std::uint8_t>(typed));
  const std::optional<std::uint8_t> code = cp437::from_code_point(typed);
  if (!code || *code == 0) return std::nullopt;
  return Key{Key::Kind::glyph, *code};
}

// The code Alt and the keypad's digits composed, which the console gives as the character
// of that code in its code page: a character key, as on the PC.
std::optional<Key> composed_character(char16_t typed) {
  std::optional<Key> key = typed_character(typed);
  if (key) key->kind = Key::Kind::character;
  return key;
}

}  // namespace

std::optional<Key> translate_key_event(const KeyEvent& event) {
  const bool alt = (event.control_state & (left_alt_pressed | right_alt_pressed)) != 0;
  const bool ctrl = (event.control_state & (left_ctrl_pressed | right_ctrl_pressed)) != 0;
  const bool shift = (event.control_state & shift_pressed) != 0;
  // 1. Releases.
  if (!event.key_down) {
    if (event.virtual_key == vk::menu) return composed_character(event.character);
    if (event.virtual_key == vk::snapshot && ctrl) return extended(0x72);
    return std::nullopt;
  }
  // 2. Ctrl-Break.
  if (event.virtual_key == vk::cancel) return character(3);
  // AltGr with a key that types a character is that character.
  const bool alt_gr = alt && ctrl && event.character != 0 && !is_shifted_key(event.virtual_key);
  if (alt && !alt_gr && composes_code(event)) return std::nullopt;
  // 3. Keys with a code for each shift state.
  const Shift state = alt && !alt_gr ? Shift::alt
                      : ctrl         ? Shift::ctrl
                      : shift        ? Shift::shift
                                     : Shift::plain;
  if (is_shifted_key(event.virtual_key)) return shifted_key(event.virtual_key, state);
  // 4. Alt with a key of the main block.
  if (state == Shift::alt) return alt_key(event.virtual_key);
  // 5. Ctrl-2 (and Ctrl-@, the same key with Shift).
  if (ctrl && !alt_gr && event.virtual_key == vk::digit_2) return extended(0x03);
  // 6. The character typed.
  return typed_character(event.character);
}

}  // namespace plaxen::windows
