#include "platform/windows/key_events.h"

#include <array>

#include "platform/pc_keys.h"

namespace plaxen::windows {
namespace {

// The virtual keys of the keys whose codes depend on Shift, Ctrl and Alt.
struct NamedKey {
  std::uint16_t virtual_key;
  PcKey key;
};
constexpr std::array<NamedKey, 14> named_keys{{
    {vk::escape, PcKey::escape},
    {vk::back, PcKey::backspace},
    {vk::tab, PcKey::tab},
    {vk::enter, PcKey::enter},
    {vk::home, PcKey::home},
    {vk::up, PcKey::up},
    {vk::prior, PcKey::page_up},
    {vk::left, PcKey::left},
    {vk::right, PcKey::right},
    {vk::end, PcKey::end},
    {vk::down, PcKey::down},
    {vk::next, PcKey::page_down},
    {vk::insert, PcKey::insert},
    {vk::delete_key, PcKey::del},
}};

std::optional<PcKey> named_key(std::uint16_t virtual_key) {
  if (virtual_key >= vk::f1 && virtual_key <= vk::f12) {
    return pc_function_key(virtual_key - vk::f1 + 1);
  }
  for (const NamedKey& named : named_keys) {
    if (named.virtual_key == virtual_key) return named.key;
  }
  return std::nullopt;
}

// Alt with a letter, a digit, minus or equals.
std::optional<Key> alt_key(std::uint16_t virtual_key) {
  if (virtual_key >= vk::letter_a && virtual_key < vk::letter_a + 26) {
    return pc_alt_key(static_cast<char>('a' + (virtual_key - vk::letter_a)));
  }
  if (virtual_key >= vk::digit_0 && virtual_key <= vk::digit_0 + 9) {
    return pc_alt_key(static_cast<char>('0' + (virtual_key - vk::digit_0)));
  }
  if (virtual_key == vk::oem_minus) return pc_alt_key('-');
  if (virtual_key == vk::oem_plus) return pc_alt_key('=');
  return std::nullopt;
}

// Alt with a keypad key (a digit, or with Num Lock off the cursor key on it) composes a
// character code, which comes with the release of Alt.
bool composes_code(const KeyEvent& event) {
  const bool keypad_digit =
      event.virtual_key >= vk::numpad_0 && event.virtual_key <= vk::numpad_0 + 9;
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
  return glyph_key(typed);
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
  const std::optional<PcKey> named = named_key(event.virtual_key);
  const bool alt_gr = alt && ctrl && event.character != 0 && !named;
  if (alt && !alt_gr && composes_code(event)) return std::nullopt;
  // 3. Keys with a code for each shift state.
  const Modifiers modifiers{.shift = shift, .ctrl = ctrl, .alt = alt && !alt_gr};
  if (named) return pc_key(*named, modifiers);
  // 4. Alt with a key of the main block.
  if (modifiers.alt) return alt_key(event.virtual_key);
  // 5. Ctrl-2 (and Ctrl-@, the same key with Shift).
  if (ctrl && !alt_gr && event.virtual_key == vk::digit_2) return extended(0x03);
  // 6. The character typed.
  return typed_character(event.character);
}

}  // namespace plaxen::windows
