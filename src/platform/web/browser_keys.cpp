#include "platform/web/browser_keys.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc_keys.h"

namespace plaxen::web {
namespace {

struct Named {
  std::string_view name;
  PcKey key;
};

// The keys whose codes depend on Shift, Ctrl and Alt, by the name both `code` and `key`
// give them (the keypad's Enter by its `code` alone).
constexpr std::array<Named, 15> named_keys{{
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {"Enter", PcKey::enter},
    {"NumpadEnter", PcKey::enter},
    {"ArrowUp", PcKey::up},
    {"ArrowDown", PcKey::down},
    {"ArrowRight", PcKey::right},
    {"ArrowLeft", PcKey::left},
    {"Home", PcKey::home},
    {"End", PcKey::end},
    {"PageUp", PcKey::page_up},
    {"PageDown", PcKey::page_down},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::del},
}};

std::optional<PcKey> key_named(std::string_view name) {
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = 0;
    for (const char digit : name.substr(1)) {
      if (digit < '0' || digit > '9') return std::nullopt;
      number = number * 10 + (digit - '0');
    }
    if (number < 1 || number > 12) return std::nullopt;
    return pc_function_key(number);
  }
  for (const Named& named : named_keys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

// The named key a press is: by its `code`, or for a keypad key with Num Lock off (it
// types no character) by its `key`, the cursor key it stands for.
std::optional<PcKey> named_key(const BrowserKey& event) {
  if (event.code.starts_with("Numpad") && event.code != "NumpadEnter") {
    return event.typed == 0 ? key_named(event.key) : std::nullopt;
  }
  return key_named(event.code);
}

// The character a key of the main block types on the PC's US layout, by the key's
// `code`, unshifted or shifted: what Alt and Ctrl with it give does not depend on the
// layout in use.
char main_block_character(std::string_view code, bool shifted = false) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - (shifted ? 0 : 'A' - 'a'));
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return shifted ? ")!@#$%^&*("[code[5] - '0'] : code[5];
  }
  struct Punctuation {
    std::string_view code;
    char typed;
    char shifted;
  };
  constexpr std::array<Punctuation, 11> punctuation{{{"Minus", '-', '_'},
                                                     {"Equal", '=', '+'},
                                                     {"BracketLeft", '[', '{'},
                                                     {"BracketRight", ']', '}'},
                                                     {"Semicolon", ';', ':'},
                                                     {"Quote", '\'', '"'},
                                                     {"Backquote", '`', '~'},
                                                     {"Backslash", '\\', '|'},
                                                     {"Comma", ',', '<'},
                                                     {"Period", '.', '>'},
                                                     {"Slash", '/', '?'}}};
  for (const Punctuation& key : punctuation) {
    if (key.code == code) return shifted ? key.shifted : key.typed;
  }
  return 0;
}

// Ctrl with a key of the main block, as the PC keyboard gives it: the letters 1 to 26,
// [ \ ] 27 to 29, 6 30, minus 31, and 2 the null character's key (extended 3).
std::optional<Key> ctrl_key(char c) {
  if (c >= 'a' && c <= 'z') return character(static_cast<std::uint8_t>(c - 'a' + 1));
  if (c == '2') return extended(0x03);
  constexpr std::string_view controls = "[\\]6-";
  if (const std::size_t at = controls.find(c); at != std::string_view::npos) {
    return character(static_cast<std::uint8_t>(27 + at));
  }
  return std::nullopt;
}

// AltGr as some systems report it, as Ctrl and Alt without the AltGraph state: a key of
// the main block types a printable character other than a letter of the alphabet and
// other than what the key types on the US layout with the Shift state held, which Ctrl
// and Alt held as such leave it. The keypad's digits are never AltGr.
bool alt_graph_as_ctrl_alt(const BrowserKey& event) {
  const char32_t typed = event.typed;
  if (!event.ctrl || !event.alt || typed < 0x20 || typed == 0x7F) return false;
  if (event.code.starts_with("Numpad")) return false;
  if ((typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z')) return false;
  return typed != static_cast<unsigned char>(main_block_character(event.code, event.shift));
}

}  // namespace

std::optional<Key> translate_browser_key(const BrowserKey& event) {
  // AltGr types the character on its key: neither Ctrl nor Alt counts.
  const bool alt_graph = event.alt_graph || alt_graph_as_ctrl_alt(event);
  const Modifiers modifiers{
      .shift = event.shift, .ctrl = event.ctrl && !alt_graph, .alt = event.alt && !alt_graph};
  // Ctrl-Break; Ctrl-PrtSc, where the browser passes PrtSc on.
  if (modifiers.ctrl && event.code == "Pause") return character(3);
  if (modifiers.ctrl && event.code == "PrintScreen") return extended(0x72);
  if (const std::optional<PcKey> named = named_key(event)) return pc_key(*named, modifiers);
  if (modifiers.alt) return pc_alt_key(main_block_character(event.code));
  if (modifiers.ctrl) return ctrl_key(main_block_character(event.code));
  if (event.typed == 0) return std::nullopt;
  return text_key(event.typed, false);
}

std::optional<Key> text_key(char32_t character, bool as_glyph) {
  if (character >= 0x20 && character < 0x7F) {
    const auto code = static_cast<std::uint8_t>(character);
    return Key{as_glyph ? Key::Kind::glyph : Key::Kind::character, code};
  }
  return glyph_key(character);
}

}  // namespace plaxen::web
