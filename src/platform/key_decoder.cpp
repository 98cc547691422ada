#include "platform/key_decoder.h"

#include <array>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace plaxen {
namespace {

constexpr std::uint8_t escape = 0x1B;
// A sequence longer than this is no key: it is dropped rather than waited for.
constexpr std::size_t longest_sequence = 32;

Key character(std::uint8_t code) {
  return {Key::Kind::character, code};
}
Key extended(std::uint8_t scan_code) {
  return {Key::Kind::extended, scan_code};
}

// Modifier bits, numbered as in xterm's modifier parameter minus one.
constexpr unsigned shift = 1;
constexpr unsigned alt = 2;
constexpr unsigned ctrl = 4;
constexpr unsigned meta = 8;

Key named_key(PcKey key, unsigned modifiers) {
  return pc_key(key, {.shift = (modifiers & shift) != 0,
                      .ctrl = (modifiers & ctrl) != 0,
                      .alt = (modifiers & alt) != 0});
}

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
// Ctrl-End as ED (CSI J), and so on. No other terminal sends these as keys.
struct ControlFunctionKey {
  std::string_view sequence;  // the parameters and the final byte
  PcKey key;
  unsigned modifiers;
};
constexpr std::array<ControlFunctionKey, 8> control_function_keys = {{
    {"4h", PcKey::insert, 0},    // IRM set
    {"L", PcKey::insert, ctrl},  // IL
    {"P", PcKey::del, 0},        // DCH
    {"M", PcKey::del, ctrl},     // DL
    {"2K", PcKey::del, shift},   // EL of the whole line
    {"J", PcKey::end, ctrl},     // ED to the end
    {"K", PcKey::end, shift},    // EL to the end
    {"2J", PcKey::home, shift},  // ED of the whole screen
}};
std::optional<ControlFunctionKey> control_pc_function_key(std::string_view parameters,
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

// The key of a complete CSI or SS3 sequence; nothing for the sequences of no key.
std::optional<Key> sequence_key(bool csi, std::string_view parameter_text, char final_byte,
                                unsigned modifiers) {
  const std::optional<Parameters> parameters = parse_parameters(parameter_text);
  if (!parameters || parameters->count > 2) return std::nullopt;
  const auto& values = parameters->values;
  if (csi) {
    if (const std::optional<ControlFunctionKey> key =
            control_pc_function_key(parameter_text, final_byte)) {
      return named_key(key->key, modifiers | key->modifiers);
    }
    // rxvt marks Shift, Ctrl and both with the final byte instead of ~.
    constexpr std::string_view numbered_finals = "~$^@";
    constexpr std::array<unsigned, 4> final_modifiers = {0, shift, ctrl, ctrl | shift};
    if (const std::size_t form = numbered_finals.find(final_byte); form != std::string_view::npos) {
      const std::optional<unsigned> sent = modifiers_of(values[1]);
      for (const NumberedKey& numbered : numbered_keys) {
        if (numbered.number != values[0] || !sent) continue;
        return named_key(numbered.key,
                         modifiers | numbered.modifiers | final_modifiers[form] | *sent);
      }
      return std::nullopt;
    }
    if (final_byte == 'Z') return pc_key(PcKey::tab, {.shift = true});
    if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Shift with an arrow
      return named_key(arrow_key(final_byte), modifiers | shift);
    }
  } else {
    if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl with an arrow
      return named_key(arrow_key(final_byte), modifiers | ctrl);
    }
    if (std::optional<Key> key = keypad_key(final_byte)) return key;
  }
  const std::optional<PcKey> key = lettered_key(final_byte);
  if (!key) return std::nullopt;
  // xterm's modifier forms CSI 1 ; m A and, older, SS3 m P; any other first parameter
  // (a cursor position report) is no key.
  const bool modifier_only = parameters->count == 1;
  if (!modifier_only && values[0] > 1) return std::nullopt;
  const std::optional<unsigned> sent = modifiers_of(values[modifier_only ? 0 : 1]);
  if (!sent) return std::nullopt;
  return named_key(*key, modifiers | *sent);
}

bool is_printable(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7E;
}
bool is_parameter(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool is_continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

KeyDecoder::KeyDecoder(std::uint8_t erase_character) : erase_character_(erase_character) {}

void KeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
}

std::optional<Key> KeyDecoder::next_key() {
  if (!decoded_.empty()) {
    const Key key = decoded_.front();
    decoded_.pop_front();
    return key;
  }
  for (skip_overlong_rest(); !buffer_.empty(); skip_overlong_rest()) {
    const Step step = decode_front(false);
    if (step.outcome == Step::Outcome::need_more) return std::nullopt;
    buffer_.erase(0, step.length);
    if (step.outcome == Step::Outcome::overlong) skipping_ = true;
    if (step.outcome == Step::Outcome::key) return step.key;
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::expire() {
  for (skip_overlong_rest(); !buffer_.empty(); skip_overlong_rest()) {
    const Step step = decode_front(true);
    buffer_.erase(0, step.length);
    if (step.outcome == Step::Outcome::overlong) skipping_ = true;
    if (step.outcome == Step::Outcome::key) decoded_.push_back(step.key);
  }
  // The pause ended the sequence: what comes next is a new key.
  skipping_ = false;
  return next_key();
}

void KeyDecoder::skip_overlong_rest() {
  if (!skipping_) return;
  std::size_t i = 0;
  while (i < buffer_.size() && skipping_) {
    const auto byte = static_cast<std::uint8_t>(buffer_[i]);
    if (is_parameter(byte) || is_intermediate(byte)) {
      ++i;
    } else {
      if (byte >= 0x40 && byte <= 0x7E) ++i;  // the final byte
      skipping_ = false;
    }
  }
  buffer_.erase(0, i);
}

KeyDecoder::Step KeyDecoder::decode_front(bool complete) const {
  const auto first = static_cast<std::uint8_t>(buffer_[0]);
  if (first == escape) return decode_escape(complete);
  if (first >= 0x80) return decode_utf8(complete);
  return {Step::Outcome::key, plain_key(first), 1};
}

Key KeyDecoder::plain_key(std::uint8_t byte) const {
  if (byte == 0) return extended(0x03);  // Ctrl-2, Ctrl-@, Ctrl-Space: the null key
  if (byte == erase_character_) return character(8);
  // A terminal whose Backspace sends ^H sends DEL for the Delete key.
  if (byte == 0x7F) return erase_character_ == 8 ? pc_key(PcKey::del, {}) : character(8);
  return character(byte);
}

KeyDecoder::Step KeyDecoder::decode_escape(bool complete) const {
  const Step lone_escape{Step::Outcome::key, character(escape), 1};
  const Step need_more{};
  if (buffer_.size() == 1) return complete ? lone_escape : need_more;
  const auto second = static_cast<std::uint8_t>(buffer_[1]);
  if (second == '[' || second == 'O') {
    // Cut off after the introducer: Alt with [ or O.
    if (buffer_.size() == 2 && complete) {
      return {Step::Outcome::key, *pc_alt_key(static_cast<char>(second)), 2};
    }
    return decode_sequence(1, false, complete);
  }
  if (second == escape) {
    // rxvt sends Alt with a key of a sequence as Esc before the sequence.
    if (buffer_.size() == 2) return complete ? lone_escape : need_more;
    const auto third = static_cast<std::uint8_t>(buffer_[2]);
    const bool cut_off = complete && buffer_.size() == 3;
    if ((third == '[' || third == 'O') && !cut_off) return decode_sequence(2, true, complete);
    return lone_escape;
  }
  // Alt with a key: Esc and the key's byte.
  if (second == erase_character_ || second == 0x7F || second == 8) {
    return {Step::Outcome::key, pc_key(PcKey::backspace, {.alt = true}), 2};
  }
  if (second == 13) return {Step::Outcome::key, pc_key(PcKey::enter, {.alt = true}), 2};
  if (second == 9) return {Step::Outcome::key, pc_key(PcKey::tab, {.alt = true}), 2};
  if (is_printable(second)) {
    // Alt with a key that has no scan code of its own is no key at all.
    if (const std::optional<Key> key = pc_alt_key(static_cast<char>(second))) {
      return {Step::Outcome::key, *key, 2};
    }
    return {Step::Outcome::nothing, {}, 2};
  }
  return lone_escape;
}

// A CSI (ESC [) or SS3 (ESC O) sequence whose introducer byte is at `introducer`: parameter
// bytes, intermediate bytes, one final byte. The Linux console's F1-F5 are CSI [ A to [ E.
KeyDecoder::Step KeyDecoder::decode_sequence(std::size_t introducer, bool alt_prefix,
                                             bool complete) const {
  const bool csi = buffer_[introducer] == '[';
  const std::size_t size = buffer_.size();
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(buffer_[i]); };
  const unsigned modifiers = alt_prefix ? alt : 0;
  std::size_t i = introducer + 1;
  const auto unfinished = [&] {
    return complete ? Step{Step::Outcome::nothing, {}, size} : Step{};
  };

  if (csi && i < size && byte(i) == '[') {
    if (i + 1 == size) return unfinished();
    const auto final_byte = byte(i + 1);
    if (final_byte < 0x40 || final_byte > 0x7E) return {Step::Outcome::nothing, {}, i + 1};
    if (final_byte < 'A' || final_byte > 'E') return {Step::Outcome::nothing, {}, i + 2};
    return {Step::Outcome::key, named_key(pc_function_key(final_byte - 'A' + 1), modifiers), i + 2};
  }

  const std::size_t parameters_begin = i;
  while (i < size && is_parameter(byte(i))) ++i;
  const std::string_view parameters(buffer_.data() + parameters_begin, i - parameters_begin);
  bool intermediates = false;
  // rxvt's Shift form ends in $, an intermediate byte by the grammar.
  const bool rxvt_shift = csi && i < size && byte(i) == '$' &&
                          parameters.find_first_not_of("0123456789") == std::string_view::npos;
  if (csi && !rxvt_shift) {
    while (i < size && is_intermediate(byte(i))) {
      ++i;
      intermediates = true;
    }
  }
  if (i >= longest_sequence) return {Step::Outcome::overlong, {}, i};
  if (i == size) return unfinished();

  const auto final_byte = byte(i);
  const bool is_final =
      csi ? (rxvt_shift || (final_byte >= 0x40 && final_byte <= 0x7E)) : is_printable(final_byte);
  // A byte that cannot continue the sequence ends it unfinished; the byte is a key of its own.
  if (!is_final) return {Step::Outcome::nothing, {}, i};
  if (intermediates) return {Step::Outcome::nothing, {}, i + 1};
  if (const std::optional<Key> key =
          sequence_key(csi, parameters, static_cast<char>(final_byte), modifiers)) {
    return {Step::Outcome::key, *key, i + 1};
  }
  return {Step::Outcome::nothing, {}, i + 1};
}

// A UTF-8 character typed: a glyph key of its code page 437 code when it has a glyph
// there, else nothing. Bytes that are no UTF-8 are character codes of their own.
KeyDecoder::Step KeyDecoder::decode_utf8(bool complete) const {
  const auto lead = static_cast<std::uint8_t>(buffer_[0]);
  const Step as_code{Step::Outcome::key, character(lead), 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The range of the second byte excludes overlong forms, surrogates and values past U+10FFFF.
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return as_code;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == buffer_.size()) return complete ? as_code : Step{};
    const auto next = static_cast<std::uint8_t>(buffer_[i]);
    const bool fits = i == 1 ? next >= second_low && next <= second_high : is_continuation(next);
    if (!fits) return as_code;
    value = (value << 6) | (next & 0x3Fu);
  }
  const std::optional<std::uint8_t> code = cp437::from_code_point(value);
  // Code 0 is no character key: the keyboard's null is the extended key 3.
  if (!code || *code == 0) return {Step::Outcome::nothing, {}, length};
  return {Step::Outcome::key, Key{Key::Kind::glyph, *code}, length};
}

}  // namespace plaxen
