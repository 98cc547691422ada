#include "platform/vt/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/pc_keys.h"

namespace plaxen {
namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t bell = 0x07;
// A sequence longer than this is no key: it is dropped rather than waited for.
constexpr std::size_t longest_sequence = 32;
// A reply longer than this is dropped whole: xterm's DA1 reply lists a dozen features in
// some 40 bytes, a DECRQSS reply for the cursor style has 10.
constexpr std::size_t longest_reply = 128;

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

bool is_printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
bool is_parameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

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

// The parameters of a DA1 reply: ? and then digits and semicolons.
bool is_device_attributes(std::string_view parameters) {
  return parameters.starts_with('?') &&
         parameters.find_first_not_of("0123456789;", 1) == std::string_view::npos;
}

// What the bytes at the front of the buffer stand for.
struct Step {
  // `overlong_*`: the start of a sequence too long to be a key, or of a reply too long to
  // be one; the rest of it is skipped.
  enum class Outcome : std::uint8_t {
    key,
    reply,
    nothing,
    need_more,
    overlong_sequence,
    overlong_reply
  };
  Outcome outcome = Outcome::need_more;
  Key key{};
  TerminalReply reply{};
  std::size_t length = 0;  // bytes taken from the buffer
};

Step key_step(Key key, std::size_t length) { return {Step::Outcome::key, key, {}, length}; }
Step lone_escape() { return key_step(character(escape), 1); }
Step nothing(std::size_t length) { return {Step::Outcome::nothing, {}, {}, length}; }

// The buffered bytes, and whether more may follow them.
struct Input {
  std::string_view bytes;
  // No further byte will come, so a cut-off start is decoded as it stands.
  bool complete = false;
  std::uint8_t erase_character = 127;

  std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(bytes[i]); }
  std::size_t size() const { return bytes.size(); }
  // The bytes end before what they started: nothing, or "need more".
  Step cut_off() const { return complete ? nothing(size()) : Step{}; }
};

Key plain_key(std::uint8_t byte, std::uint8_t erase_character) {
  if (byte == 0) return {Key::Kind::extended, 0x03};  // Ctrl-2, Ctrl-@, Ctrl-Space: the null key
  if (byte == erase_character) return character(8);
  // A terminal whose Backspace sends ^H sends DEL for the Delete key.
  if (byte == 0x7F) return erase_character == 8 ? pc_key(PcKey::del, {}) : character(8);
  return character(byte);
}

// The Linux console's F1-F5, CSI [ A to [ E; `at` is the second [.
Step decode_linux_function_key(const Input& in, std::size_t at, unsigned modifiers) {
  if (at + 1 == in.size()) return in.cut_off();
  const auto final_byte = in.at(at + 1);
  if (final_byte < 0x40 || final_byte > 0x7E) return nothing(at + 1);
  if (final_byte < 'A' || final_byte > 'E') return nothing(at + 2);
  return key_step(named_key(pc_function_key(final_byte - 'A' + 1), modifiers), at + 2);
}

// The parameter and intermediate bytes of a sequence, up to where its final byte belongs.
struct Scanned {
  std::string_view parameters;
  std::size_t end = 0;  // the index of the final byte
  bool intermediates = false;
  bool rxvt_shift = false;
};

Scanned scan_sequence(const Input& in, std::size_t begin, bool csi) {
  std::size_t i = begin;
  while (i < in.size() && is_parameter(in.at(i))) ++i;
  Scanned scanned{in.bytes.substr(begin, i - begin)};
  // rxvt's Shift form ends in $, an intermediate byte by the grammar.
  scanned.rxvt_shift = csi && i < in.size() && in.at(i) == '$' &&
                       scanned.parameters.find_first_not_of("0123456789") == std::string_view::npos;
  if (csi && !scanned.rxvt_shift) {
    for (; i < in.size() && is_intermediate(in.at(i)); ++i) scanned.intermediates = true;
  }
  scanned.end = i;
  return scanned;
}

// A sequence scanned up to its final byte: a key, a DA1 reply, or nothing.
Step decode_final(const Input& in, const Scanned& scanned, bool csi, unsigned modifiers) {
  const auto final_byte = in.at(scanned.end);
  const bool is_final = csi ? (scanned.rxvt_shift || (final_byte >= 0x40 && final_byte <= 0x7E))
                            : is_printable(final_byte);
  // A byte that cannot continue the sequence ends it unfinished; the byte is a key of its own.
  if (!is_final) return nothing(scanned.end);
  const std::size_t length = scanned.end + 1;
  if (scanned.intermediates) return nothing(length);
  if (csi && final_byte == 'c' && is_device_attributes(scanned.parameters)) {
    return {Step::Outcome::reply, {}, {TerminalReply::Kind::device_attributes, {}}, length};
  }
  if (const std::optional<Key> key =
          sequence_key(csi, scanned.parameters, static_cast<char>(final_byte), modifiers)) {
    return key_step(*key, length);
  }
  return nothing(length);
}

// A CSI (ESC [) or SS3 (ESC O) sequence whose introducer byte is at `introducer`: parameter
// bytes, intermediate bytes, one final byte.
Step decode_sequence(const Input& in, std::size_t introducer, unsigned modifiers) {
  const bool csi = in.bytes[introducer] == '[';
  const std::size_t begin = introducer + 1;
  if (csi && begin < in.size() && in.bytes[begin] == '[') {
    return decode_linux_function_key(in, begin, modifiers);
  }
  const Scanned scanned = scan_sequence(in, begin, csi);
  const bool reply = csi && scanned.parameters.starts_with('?');
  if (scanned.end >= (reply ? longest_reply : longest_sequence)) {
    return {Step::Outcome::overlong_sequence, {}, {}, scanned.end};
  }
  if (scanned.end == in.size()) return in.cut_off();
  return decode_final(in, scanned, csi, modifiers);
}

// The string of a DECRQSS reply from `begin` to its end, ST (ESC \) or BEL.
Step decode_reply_string(const Input& in, std::size_t begin) {
  const auto reply = [&](std::size_t end, std::size_t length) {
    return Step{Step::Outcome::reply,
                {},
                {TerminalReply::Kind::setting, std::string(in.bytes.substr(begin, end - begin))},
                length};
  };
  for (std::size_t i = begin; i < in.size(); ++i) {
    if (i >= longest_reply) return {Step::Outcome::overlong_reply, {}, {}, i};
    const auto byte = in.at(i);
    if (byte == bell) return reply(i, i + 1);
    if (byte != escape) continue;
    if (i + 1 == in.size()) break;
    if (in.bytes[i + 1] == '\\') return reply(i, i + 2);
    return nothing(i);  // no reply: dropped up to the Esc, which starts what follows
  }
  return in.cut_off();
}

// ESC P: Alt-P, unless the bytes go on as a DECRQSS reply does, with a validity digit (1;
// some terminals say 0) and "$r". A lone ESC P when no further byte comes is Alt-P.
Step decode_dcs(const Input& in) {
  const auto alt_p = [] { return key_step(*pc_alt_key('P'), 2); };
  const std::string_view rest = in.bytes.substr(2, 3);
  const std::string_view start = rest.starts_with('0') ? "0$r" : "1$r";
  if (!start.starts_with(rest)) return alt_p();
  if (rest.size() < start.size()) return in.complete ? alt_p() : Step{};
  return decode_reply_string(in, 2 + start.size());
}

// Alt with a key: Esc and the key's byte.
Step decode_alt_key(std::uint8_t second, std::uint8_t erase_character) {
  constexpr Modifiers with_alt{.alt = true};
  if (second == erase_character || second == 0x7F || second == 8) {
    return key_step(pc_key(PcKey::backspace, with_alt), 2);
  }
  if (second == 13) return key_step(pc_key(PcKey::enter, with_alt), 2);
  if (second == 9) return key_step(pc_key(PcKey::tab, with_alt), 2);
  if (!is_printable(second)) return lone_escape();
  // Alt with a key that has no scan code of its own is no key at all.
  if (const std::optional<Key> key = pc_alt_key(static_cast<char>(second)))
    return key_step(*key, 2);
  return nothing(2);
}

// rxvt sends Alt with a key of a sequence as Esc before the sequence.
Step decode_escape_escape(const Input& in) {
  if (in.size() == 2) return in.complete ? lone_escape() : Step{};
  const auto third = in.at(2);
  const bool cut_off = in.complete && in.size() == 3;
  if ((third == '[' || third == 'O') && !cut_off) return decode_sequence(in, 2, alt);
  return lone_escape();
}

Step decode_escape(const Input& in) {
  if (in.size() == 1) return in.complete ? lone_escape() : Step{};
  const auto second = in.at(1);
  if (second == '[' || second == 'O') {
    // Cut off after the introducer: Alt with [ or O.
    if (in.size() == 2 && in.complete) return key_step(*pc_alt_key(static_cast<char>(second)), 2);
    return decode_sequence(in, 1, 0);
  }
  if (second == 'P') return decode_dcs(in);
  if (second == escape) return decode_escape_escape(in);
  return decode_alt_key(second, in.erase_character);
}

// The form of a UTF-8 character by its lead byte: its length, the value bits of the lead,
// and the range of the second byte that excludes overlong forms, surrogates and values
// past U+10FFFF.
struct Utf8Lead {
  std::size_t length = 0;
  char32_t value = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
};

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

// A UTF-8 character typed: a glyph key of its code page 437 code when it has a glyph
// there, else nothing. Bytes that are no UTF-8 are character codes of their own.
Step decode_utf8(const Input& in) {
  const auto lead = in.at(0);
  const auto as_code = [lead] { return key_step(character(lead), 1); };
  const std::optional<Utf8Lead> form = utf8_lead(lead);
  if (!form) return as_code();
  char32_t value = form->value;
  for (std::size_t i = 1; i < form->length; ++i) {
    if (i == in.size()) return in.complete ? as_code() : Step{};
    const auto next = in.at(i);
    const bool fits =
        i == 1 ? next >= form->second_low && next <= form->second_high : is_continuation(next);
    if (!fits) return as_code();
    value = (value << 6) | (next & 0x3Fu);
  }
  const std::optional<Key> key = glyph_key(value);
  if (!key) return nothing(form->length);
  return key_step(*key, form->length);
}

Step decode_front(const Input& in) {
  const auto first = in.at(0);
  if (first == escape) return decode_escape(in);
  if (first >= 0x80) return decode_utf8(in);
  return key_step(plain_key(first, in.erase_character), 1);
}

// How far the rest of an overlong sequence or reply reaches into `bytes`, and whether it
// ends there.
struct Rest {
  std::size_t length = 0;
  bool ended = false;
};

// Parameter and intermediate bytes, then the final byte.
Rest sequence_rest(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (is_parameter(byte) || is_intermediate(byte)) continue;
    return {byte >= 0x40 && byte <= 0x7E ? i + 1 : i, true};
  }
  return {bytes.size(), false};
}

// Up to ST or BEL; an Esc of anything else ends the reply and starts what follows.
Rest reply_rest(std::string_view bytes, bool complete) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<std::uint8_t>(bytes[i]) == bell) return {i + 1, true};
    if (static_cast<std::uint8_t>(bytes[i]) != escape) continue;
    if (i + 1 == bytes.size()) return {complete ? i + 1 : i, complete};
    return {bytes[i + 1] == '\\' ? i + 2 : i, true};
  }
  return {bytes.size(), false};
}

}  // namespace

KeyDecoder::KeyDecoder(std::uint8_t erase_character) : erase_character_(erase_character) {}

void KeyDecoder::feed(std::string_view bytes) { buffer_.append(bytes); }

bool KeyDecoder::step(bool complete) {
  skip_overlong_rest(complete);
  if (buffer_.empty()) return false;
  const Step step = decode_front({buffer_, complete, erase_character_});
  if (step.outcome == Step::Outcome::need_more) return false;
  buffer_.erase(0, step.length);
  switch (step.outcome) {
    case Step::Outcome::key: decoded_.push_back(step.key); break;
    case Step::Outcome::reply:
      if (step.reply.kind == TerminalReply::Kind::device_attributes) replies_expected_ = false;
      replies_.push_back(step.reply);
      break;
    case Step::Outcome::overlong_sequence: skip_ = Skip::sequence; break;
    case Step::Outcome::overlong_reply: skip_ = Skip::reply; break;
    case Step::Outcome::nothing:
    case Step::Outcome::need_more: break;
  }
  return true;
}

void KeyDecoder::skip_overlong_rest(bool complete) {
  if (skip_ == Skip::none) return;
  const Rest rest =
      skip_ == Skip::sequence ? sequence_rest(buffer_) : reply_rest(buffer_, complete);
  buffer_.erase(0, rest.length);
  if (rest.ended) skip_ = Skip::none;
}

bool KeyDecoder::key_ready() {
  while (decoded_.empty() && step(false)) {
  }
  return !decoded_.empty();
}

std::optional<Key> KeyDecoder::next_key() {
  if (!key_ready()) return std::nullopt;
  const Key key = decoded_.front();
  decoded_.pop_front();
  return key;
}

std::optional<TerminalReply> KeyDecoder::next_reply() {
  if (replies_.empty()) return std::nullopt;
  TerminalReply reply = std::move(replies_.front());
  replies_.pop_front();
  return reply;
}

std::optional<Key> KeyDecoder::expire() {
  while (step(true)) {
  }
  // The pause ended the sequence: what comes next is a new key.
  skip_ = Skip::none;
  return next_key();
}

bool KeyDecoder::reply_pending(bool or_start) const {
  constexpr std::array<std::string_view, 3> starts = {"\033[?", "\033P1$r", "\033P0$r"};
  // std::any_of, not std::ranges::any_of: the web build's C++ library lacks the latter.
  return std::any_of(starts.begin(), starts.end(), [&](std::string_view start) {
    return buffer_.starts_with(start) ||
           (or_start && !buffer_.empty() && start.starts_with(buffer_));
  });
}

int KeyDecoder::timeout_ms() const {
  if (in_reply() || (replies_expected_ && reply_pending(true))) return reply_timeout_ms;
  return buffer_.empty() ? -1 : escape_timeout_ms;
}

void KeyDecoder::clear() {
  while (step(false)) {
  }
  decoded_.clear();
  if (in_reply()) return;
  buffer_.clear();
  skip_ = Skip::none;
}

}  // namespace plaxen
