#include "platform/web/browser_keys.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/windows/key_events.h"

namespace plaxen::web {
namespace {

namespace vk = windows::vk;

struct NamedKey {
  std::string_view name;
  std::uint16_t virtual_key;
};

// The keys known by a name of their own, by the name both `code` and `key` give them.
constexpr std::array<NamedKey, 18> named_keys{{
    {"Escape", vk::escape},
    {"Backspace", vk::back},
    {"Tab", vk::tab},
    {"Enter", vk::enter},
    {"NumpadEnter", vk::enter},
    {"Home", vk::home},
    {"ArrowUp", vk::up},
    {"PageUp", vk::prior},
    {"ArrowLeft", vk::left},
    {"ArrowRight", vk::right},
    {"End", vk::end},
    {"ArrowDown", vk::down},
    {"PageDown", vk::next},
    {"Insert", vk::insert},
    {"Delete", vk::delete_key},
    {"PrintScreen", vk::snapshot},
    {"Minus", vk::oem_minus},
    {"Equal", vk::oem_plus},
}};

std::uint16_t named_virtual_key(std::string_view name) {
  for (const NamedKey& named : named_keys) {
    if (named.name == name) return named.virtual_key;
  }
  return 0;
}

// The digit or letter a `code` such as "Digit7", "KeyQ" or "F11" ends in, as its offset
// from the first of its kind, if `code` starts with `prefix` and the rest is in range.
std::optional<int> numbered(std::string_view code, std::string_view prefix, int count) {
  if (!code.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = code.substr(prefix.size());
  int value = 0;
  if (prefix == "Key") {
    if (rest.size() != 1 || rest[0] < 'A' || rest[0] > 'Z') return std::nullopt;
    value = rest[0] - 'A';
  } else {
    if (rest.empty() || rest.size() > 2) return std::nullopt;
    for (const char digit : rest) {
      if (digit < '0' || digit > '9') return std::nullopt;
      value = value * 10 + (digit - '0');
    }
    if (prefix == "F") --value;  // F1 is the first
  }
  if (value < 0 || value >= count) return std::nullopt;
  return value;
}

// The Windows virtual key of the PC key that `code` names, whose codes the console's
// key table holds; 0 for a key known only by the character it types. A keypad key
// with Num Lock off is the cursor key its `key` names.
std::uint16_t virtual_key_of(const BrowserKey& event) {
  if (const std::optional<int> letter = numbered(event.code, "Key", 26)) {
    return static_cast<std::uint16_t>(vk::letter_a + *letter);
  }
  if (const std::optional<int> digit = numbered(event.code, "Digit", 10)) {
    return static_cast<std::uint16_t>(vk::digit_0 + *digit);
  }
  if (const std::optional<int> function = numbered(event.code, "F", 12)) {
    return static_cast<std::uint16_t>(vk::f1 + *function);
  }
  if (event.code.starts_with("Numpad") && event.code != "NumpadEnter") {
    if (event.typed != 0) return 0;  // Num Lock on: the character it types
    return named_virtual_key(event.key);
  }
  if (event.code == "Pause" && event.ctrl) return vk::cancel;
  return named_virtual_key(event.code);
}

// The control character Ctrl gives with a key of the main block, as the PC keyboard
// does: the letters 1 to 26, [ \ ] 27 to 29, 6 30 and minus 31.
char32_t control_character(std::string_view code) {
  if (const std::optional<int> letter = numbered(code, "Key", 26))
    return static_cast<char32_t>(1 + *letter);
  constexpr std::array<std::string_view, 5> others{"BracketLeft", "Backslash", "BracketRight",
                                                   "Digit6", "Minus"};
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (others[i] == code) return static_cast<char32_t>(27 + i);
  }
  return 0;
}

}  // namespace

std::optional<Key> translate_browser_key(const BrowserKey& event) {
  // AltGr types the character on its key: neither Ctrl nor Alt counts.
  const bool ctrl = event.ctrl && !event.alt_graph;
  const bool alt = event.alt && !event.alt_graph;
  std::uint32_t state = 0;
  if (event.shift) state |= windows::shift_pressed;
  if (ctrl) state |= windows::left_ctrl_pressed;
  if (alt) state |= windows::left_alt_pressed;
  const char32_t typed = ctrl && !alt ? control_character(event.code) : event.typed;
  if (typed > 0xFFFF) return text_key(typed, false);
  return windows::translate_key_event(
      {true, virtual_key_of(event), 0, static_cast<char16_t>(typed), state});
}

std::optional<Key> text_key(char32_t character, bool as_glyph) {
  if (character >= 0x20 && character < 0x7F) {
    const auto code = static_cast<std::uint8_t>(character);
    return Key{as_glyph ? Key::Kind::glyph : Key::Kind::character, code};
  }
  const std::optional<std::uint8_t> code = cp437::from_code_point(character);
  // Code 0 is no character key: the keyboard's null is the extended key 3.
  if (!code || *code == 0) return std::nullopt;
  return Key{Key::Kind::glyph, *code};
}

}  // namespace plaxen::web
