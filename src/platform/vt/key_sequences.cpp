#include "platform/vt/key_sequences.h"

#include <array>

namespace plaxen::key_sequences {
namespace {

constexpr unsigned meta = 8;

// xterm's modifier parameter: 1 + the modifier bits; Meta counts as Alt. 0 or 1: none.
std::optional<unsigned> modifiers_of(int parameter) {
  if (parameter < 2) return 0;
  if (parameter > 16) return std::nullopt;
  const auto bits = static_cast<unsigned>(parameter - 1);
  return (bits & (shift | alt | ctrl)) | ((bits & meta) ? alt : 0);
}

// The numbered keys of CSI n ~ (VT220, xterm, rxvt, the Linux console, tmux, screen).
// rxvt and the Linux console send Shift-F3 to Shift-F10 as F13 to F20 (25~ to 34~).
struct NumberedKey {
  int number;
  PcKey key;
  unsigned modifiers;
};
constexpr std::array<NumberedKey, 28> numbered_keys = {{
    {1, PcKey::home, 0},
    {2, PcKey::insert, 0},
    {3, PcKey::del, 0},
    {4, PcKey::end, 0},
    {5, PcKey::page_up, 0},
    {6, PcKey::page_down, 0},
    {7, PcKey::home, 0},
    {8, PcKey::end, 0},
    {11, pc_function_key(1), 0},
    {12, pc_function_key(2), 0},
    {13, pc_function_key(3), 0},
    {14, pc_function_key(4), 0},
    {15, pc_function_key(5), 0},
    {17, pc_function_key(6), 0},
    {18, pc_function_key(7), 0},
    {19, pc_function_key(8), 0},
    {20, pc_function_key(9), 0},
    {21, pc_function_key(10), 0},
    {23, pc_function_key(11), 0},
    {24, pc_function_key(12), 0},
    {25, pc_function_key(3), shift},
    {26, pc_function_key(4), shift},
    {28, pc_function_key(5), shift},
    {29, pc_function_key(6), shift},
    {31, pc_function_key(7), shift},
    {32, pc_function_key(8), shift},
    {33, pc_function_key(9), shift},
    {34, pc_function_key(10), shift},
}};

// The keys of a final letter: arrows, Home, End (CSI and SS3) and F1-F4 (SS3, and CSI
// when xterm adds a modifier).
constexpr std::string_view key_letters = "ABCDHFPQRS";
constexpr std::array<PcKey, 10> lettered_keys = {
    PcKey::up,  PcKey::down,        PcKey::right,       PcKey::left,        PcKey::home,
    PcKey::end, pc_function_key(1), pc_function_key(2), pc_function_key(3), pc_function_key(4)};
std::optional<PcKey> lettered_key(char final_byte) {
  const std::size_t at = key_letters.find(final_byte);
  if (at == std::string_view::npos) return std::nullopt;
  return lettered_keys[at];
}
// rxvt's arrows with a modifier: final bytes a to d for A to D.
PcKey arrow_key(char final_byte) {
  return lettered_keys[static_cast<std::size_t>(final_byte - 'a')];
}

// The characters of the numeric keypad in application mode (SS3 and a final byte).
std::optional<Key> keypad_key(char final_byte) {
  constexpr std::string_view finals = "jklmnopqrstuvwxyXM I";
  constexpr std::string_view characters = "*+,-./0123456789=\r \t";
  const std::size_t at = finals.find(final_byte);
  if (at == std::string_view::npos) return std::nullopt;
  return character(static_cast<std::uint8_t>(characters[at]));
}

// st, outside the application keypad mode, sends some editing keys as the control
// functions they would perform: Insert as IRM set (CSI 4 h), Delete as DCH (CSI P),
// Ctrl-End as ED (CSI J), and so on. IL (CSI L) is st's Ctrl-Insert and the Insert key of
// the ansi terminfo entry: it is Insert, the key that does something here (Ctrl-Insert
// does nothing on the PC keyboard either).
struct ControlFunctionKey {
  std::string_view sequence;  // the parameters and the final byte
  PcKey key;
  unsigned modifiers;
};
constexpr std::array<ControlFunctionKey, 8> control_function_keys = {{
    {"4h", PcKey::insert, 0},    // IRM set
    {"L", PcKey::insert, 0},     // IL
    {"P", PcKey::del, 0},        // DCH
    {"M", PcKey::del, ctrl},     // DL
    {"2K", PcKey::del, shift},   // EL of the whole line
    {"J", PcKey::end, ctrl},     // ED to the end
    {"K", PcKey::end, shift},    // EL to the end
    {"2J", PcKey::home, shift},  // ED of the whole screen
}};
std::optional<ControlFunctionKey> control_function_key(std::string_view parameters,
                                                       char final_byte) {
  for (const ControlFunctionKey& key : control_function_keys) {
    if (key.sequence.substr(0, key.sequence.size() - 1) == parameters &&
        key.sequence.back() == final_byte) {
      return key;
    }
  }
  return std::nullopt;
}

// The numeric parameters of a sequence; nothing for private forms (?, <, =, >, :).
struct Parameters {
  std::array<int, 4> values{};
  std::size_t count = 0;
};
std::optional<Parameters> parse_parameters(std::string_view text) {
  Parameters parameters;
  if (text.empty()) return parameters;
  parameters.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (parameters.count == parameters.values.size()) return std::nullopt;
      ++parameters.count;
    } else if (c >= '0' && c <= '9') {
      int& value = parameters.values[parameters.count - 1];
      if (value < 1000) value = value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// The key of a complete CSI sequence that has a key of its own form; nothing for the rest.
std::optional<Key> csi_key(std::string_view parameter_text, const Parameters& parameters,
                           char final_byte, unsigned modifiers) {
  if (const std::optional<ControlFunctionKey> key =
          control_function_key(parameter_text, final_byte)) {
    return named_key(key->key, modifiers | key->modifiers);
  }
  // rxvt marks Shift, Ctrl and both with the final byte instead of ~.
  constexpr std::string_view numbered_finals = "~$^@";
  constexpr std::array<unsigned, 4> final_modifiers = {0, shift, ctrl, ctrl | shift};
  if (const std::size_t form = numbered_finals.find(final_byte); form != std::string_view::npos) {
    const std::optional<unsigned> sent = modifiers_of(parameters.values[1]);
    if (!sent) return std::nullopt;
    for (const NumberedKey& numbered : numbered_keys) {
      if (numbered.number != parameters.values[0]) continue;
      return named_key(numbered.key,
                       modifiers | numbered.modifiers | final_modifiers[form] | *sent);
    }
    return std::nullopt;
  }
  if (final_byte == 'Z') return pc_key(PcKey::tab, {.shift = true});
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Shift with an arrow
    return named_key(arrow_key(final_byte), modifiers | shift);
  }
  return std::nullopt;
}

// The key of a complete SS3 sequence of rxvt's Ctrl arrows or the application keypad.
std::optional<Key> ss3_key(char final_byte, unsigned modifiers) {
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl with an arrow
    return named_key(arrow_key(final_byte), modifiers | ctrl);
  }
  return keypad_key(final_byte);
}

// The key of a CSI or SS3 sequence that ends in a key's letter.
std::optional<Key> lettered_sequence_key(const Parameters& parameters, char final_byte,
                                         unsigned modifiers) {
  const std::optional<PcKey> key = lettered_key(final_byte);
  if (!key) return std::nullopt;
  // xterm's modifier forms CSI 1 ; m A and, older, SS3 m P; any other first parameter
  // (a cursor position report) is no key.
  const bool modifier_only = parameters.count == 1;
  if (!modifier_only && parameters.values[0] > 1) return std::nullopt;
  const std::optional<unsigned> sent = modifiers_of(parameters.values[modifier_only ? 0 : 1]);
  if (!sent) return std::nullopt;
  return named_key(*key, modifiers | *sent);
}

}  // namespace

bool is_printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

Key named_key(PcKey key, unsigned modifiers) {
  return pc_key(key, {.shift = (modifiers & shift) != 0,
                      .ctrl = (modifiers & ctrl) != 0,
                      .alt = (modifiers & alt) != 0});
}

Key plain_key(std::uint8_t byte, std::uint8_t erase_character) {
  if (byte == 0) return {Key::Kind::extended, 0x03};  // Ctrl-2, Ctrl-@, Ctrl-Space: the null key
  if (byte == erase_character) return character(8);
  // A terminal whose Backspace sends ^H sends DEL for the Delete key.
  if (byte == 0x7F) return erase_character == 8 ? pc_key(PcKey::del, {}) : character(8);
  return character(byte);
}

bool is_alt_key_byte(std::uint8_t second, std::uint8_t erase_character) {
  return is_printable(second) || second == erase_character || second == 0x7F || second == 8 ||
         second == 13 || second == 9;
}

std::optional<Key> alt_key(std::uint8_t second, std::uint8_t erase_character) {
  constexpr Modifiers with_alt{.alt = true};
  if (second == erase_character || second == 0x7F || second == 8) {
    return pc_key(PcKey::backspace, with_alt);
  }
  if (second == 13) return pc_key(PcKey::enter, with_alt);
  // Esc Tab is the Linux console's Shift-Tab (its terminfo entry's back-tab key); Alt-Tab
  // never reaches a terminal where a window manager takes it.
  if (second == 9) return pc_key(PcKey::tab, {.shift = true});
  // Alt with a key that has no scan code of its own is no key at all.
  return pc_alt_key(static_cast<char>(second));
}

// The key of a complete CSI or SS3 sequence; nothing for the sequences of no key.
std::optional<Key> sequence_key(bool csi, std::string_view parameter_text, char final_byte,
                                unsigned modifiers) {
  const std::optional<Parameters> parameters = parse_parameters(parameter_text);
  if (!parameters || parameters->count > 2) return std::nullopt;
  const std::optional<Key> key = csi ? csi_key(parameter_text, *parameters, final_byte, modifiers)
                                     : ss3_key(final_byte, modifiers);
  if (key) return key;
  return lettered_sequence_key(*parameters, final_byte, modifiers);
}

bool is_device_attributes(std::string_view parameters) {
  return parameters.starts_with('?') &&
         parameters.find_first_not_of("0123456789;", 1) == std::string_view::npos;
}

std::optional<Utf8Lead> utf8_lead(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return Utf8Lead{2, lead & 0x1Fu};
  if (lead >= 0xE0 && lead <= 0xEF) {
    return Utf8Lead{3, lead & 0x0Fu, static_cast<std::uint8_t>(lead == 0xE0 ? 0xA0 : 0x80),
                    static_cast<std::uint8_t>(lead == 0xED ? 0x9F : 0xBF)};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return Utf8Lead{4, lead & 0x07u, static_cast<std::uint8_t>(lead == 0xF0 ? 0x90 : 0x80),
                    static_cast<std::uint8_t>(lead == 0xF4 ? 0x8F : 0xBF)};
  }
  return std::nullopt;
}

}  // namespace plaxen::key_sequences
