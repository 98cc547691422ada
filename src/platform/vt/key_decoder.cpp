#include "platform/vt/key_decoder.h"

#include "platform/pc_keys.h"

namespace plaxen {
namespace {

using key_sequences::alt;
using key_sequences::ctrl;
using key_sequences::is_printable;
using key_sequences::named_key;

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t cancel = 0x18;      // CAN
constexpr std::uint8_t substitute = 0x1A;  // SUB
constexpr std::uint8_t delete_byte = 0x7F;
// A key's sequence has a few parameter bytes; one with more than this is no key, and is
// dropped up to its final byte.
constexpr std::size_t longest_parameters = 30;
// A reply longer than this is dropped whole: xterm's DA1 reply lists a dozen features in
// some 40 bytes, a DECRQSS reply for the cursor style has 10.
constexpr std::size_t longest_reply = 126;

bool is_parameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_private_marker(std::uint8_t byte) { return byte >= 0x3C && byte <= 0x3F; }
bool is_intermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

bool only_digits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

KeyDecoder::KeyDecoder(std::uint8_t erase_character) : erase_character_(erase_character) {}

void KeyDecoder::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    while (!take(static_cast<std::uint8_t>(byte))) {
    }
  }
}

bool KeyDecoder::take(std::uint8_t byte) {
  // CAN and SUB end any sequence or string, and belong to it; an Esc or an introducer
  // still alone is a key's start, and the control after it a key of its own.
  if ((byte == cancel || byte == substitute) && !in_key_start()) {
    if (state_ != State::ground && state_ != State::utf8) {
      state_ = State::ground;
      return true;
    }
  }
  switch (state_) {
    case State::ground: return take_ground(byte);
    case State::utf8: return take_utf8(byte);
    case State::escape: return take_escape(byte);
    case State::escape_escape: return take_escape_escape(byte);
    case State::csi_entry:
    case State::csi_param:
    case State::csi_intermediate:
    case State::csi_ignore: return take_csi(byte);
    case State::ss3: return take_ss3(byte);
    case State::linux_key: return take_linux_key(byte);
    case State::mouse: return take_mouse(byte);
    case State::dcs_entry:
    case State::dcs_param:
    case State::dcs_intermediate:
    case State::dcs_passthrough:
    case State::dcs_ignore: return take_dcs(byte);
    case State::string: return take_string(byte);
    case State::string_escape: return take_string_escape(byte);
  }
  return true;
}

bool KeyDecoder::in_key_start() const {
  switch (state_) {
    case State::escape:
    case State::escape_escape:
    case State::dcs_entry: return true;
    case State::string: return length_ == 0;
    default: return false;
  }
}

void KeyDecoder::emit(std::optional<Key> key) {
  if (key) decoded_.push_back(*key);
}

void KeyDecoder::start_escape() {
  state_ = State::escape;
  may_reply_ = replies_expected_;
  modifiers_ = 0;
}

void KeyDecoder::enter(State state) {
  state_ = state;
  length_ = 0;
  private_ = false;
  intermediates_ = false;
  parameters_.clear();
  data_.clear();
}

bool KeyDecoder::take_ground(std::uint8_t byte) {
  if (byte == escape) {
    start_escape();
    return true;
  }
  if (byte < 0x80) {
    emit(key_sequences::plain_key(byte, erase_character_));
    return true;
  }
  const std::optional<key_sequences::Utf8Lead> lead = key_sequences::utf8_lead(byte);
  if (!lead) {
    // No UTF-8: a character code of its own.
    emit(character(byte));
    return true;
  }
  utf8_ = *lead;
  utf8_value_ = lead->value;
  utf8_bytes_[0] = byte;
  length_ = 1;
  state_ = State::utf8;
  return true;
}

// A UTF-8 character typed: a glyph key of its code page 437 code when it has a glyph
// there, else nothing. Bytes that are no UTF-8 are character codes of their own.
bool KeyDecoder::take_utf8(std::uint8_t byte) {
  const bool fits =
      length_ == 1 ? byte >= utf8_.second_low && byte <= utf8_.second_high : is_continuation(byte);
  if (!fits) {
    emit_utf8_bytes_as_codes();
    state_ = State::ground;
    return false;
  }
  utf8_bytes_[length_++] = byte;
  utf8_value_ = (utf8_value_ << 6) | (byte & 0x3Fu);
  if (length_ == utf8_.length) {
    emit(glyph_key(utf8_value_));
    state_ = State::ground;
  }
  return true;
}

void KeyDecoder::emit_utf8_bytes_as_codes() {
  for (std::size_t i = 0; i < length_; ++i) emit(character(utf8_bytes_[i]));
}

bool KeyDecoder::take_escape(std::uint8_t byte) {
  introducer_ = byte;
  switch (byte) {
    case '[': enter(State::csi_entry); return true;
    case 'O': enter(State::ss3); return true;
    case 'P': enter(State::dcs_entry); return true;
    case ']':  // OSC
    case 'X':  // SOS
    case '^':  // PM
    case '_':  // APC
      enter(State::string);
      return true;
    case escape: state_ = State::escape_escape; return true;
    default: break;
  }
  state_ = State::ground;
  if (!key_sequences::is_alt_key_byte(byte, erase_character_)) {
    // Esc followed by a control or a non-ASCII byte: Esc, then that key.
    emit(character(escape));
    return false;
  }
  emit(key_sequences::alt_key(byte, erase_character_));
  return true;
}

// rxvt sends Alt with a key of a sequence as Esc before the sequence; else the first Esc
// is a key alone and the second starts what follows.
bool KeyDecoder::take_escape_escape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    introducer_ = byte;
    enter(byte == '[' ? State::csi_entry : State::ss3);
    modifiers_ = alt;
    return true;
  }
  emit(character(escape));
  state_ = State::escape;
  return false;
}

bool KeyDecoder::take_csi(std::uint8_t byte) {
  // ESC [ with a control (an Esc too) right after it is Alt-[ typed before that key.
  if (state_ == State::csi_entry && byte < 0x20) return leave_alone();
  if (byte == escape) {
    start_escape();  // the sequence is dropped; the Esc starts what follows
    return true;
  }
  if (byte >= 0x80) {
    state_ = State::ground;  // no sequence holds it: dropped, the byte is a key
    return false;
  }
  if (byte < 0x20) {
    // A control inside a sequence is performed, as a key, and the sequence goes on.
    emit(key_sequences::plain_key(byte, erase_character_));
    if (state_ == State::csi_entry) state_ = State::csi_param;
    return true;
  }
  if (byte == delete_byte) return true;
  if (state_ == State::csi_entry) {
    if (byte == '[') {
      state_ = State::linux_key;
      return true;
    }
    if (byte == 'M') {
      state_ = State::mouse;
      return true;
    }
  }
  if (is_final(byte)) {
    if (state_ == State::csi_ignore) {
      state_ = State::ground;
    } else {
      dispatch_csi(byte);
    }
    return true;
  }
  if (state_ == State::csi_ignore) return true;
  if (is_intermediate(byte)) {
    // rxvt's Shift form ends in $, an intermediate byte by the grammar.
    if (byte == '$' && state_ != State::csi_intermediate && !private_ && only_digits(parameters_)) {
      dispatch_csi(byte);
      return true;
    }
    intermediates_ = true;
    state_ = State::csi_intermediate;
    return true;
  }
  take_csi_parameter(byte);
  return true;
}

// A private marker belongs at the start; parameters after intermediates, and colons, are
// of no key.
void KeyDecoder::take_csi_parameter(std::uint8_t byte) {
  const bool marker = is_private_marker(byte);
  if (state_ == State::csi_intermediate || byte == ':' || (marker && !parameters_.empty())) {
    state_ = State::csi_ignore;
    return;
  }
  if (marker) private_ = true;
  parameters_.push_back(static_cast<char>(byte));
  const std::size_t longest = private_ ? longest_reply : longest_parameters;
  state_ = parameters_.size() > longest ? State::csi_ignore : State::csi_param;
}

void KeyDecoder::dispatch_csi(std::uint8_t final_byte) {
  state_ = State::ground;
  if (intermediates_) return;
  if (final_byte == 'c' && key_sequences::is_device_attributes(parameters_)) {
    replies_.push_back({TerminalReply::Kind::device_attributes, {}});
    attributes_seen_ = true;
    replies_expected_ = false;
    return;
  }
  emit(key_sequences::sequence_key(true, parameters_, static_cast<char>(final_byte), modifiers_));
}

// SS3: parameter bytes (xterm's older modifier form), then one printable final byte.
bool KeyDecoder::take_ss3(std::uint8_t byte) {
  if (is_parameter(byte)) {
    parameters_.push_back(static_cast<char>(byte));
    if (parameters_.size() > longest_parameters) state_ = State::csi_ignore;
    return true;
  }
  // Not printable: ESC O alone is Alt-O, a sequence with parameters is dropped; either
  // way the byte is a key.
  if (!is_printable(byte)) return leave_alone();
  state_ = State::ground;
  emit(key_sequences::sequence_key(false, parameters_, static_cast<char>(byte), modifiers_));
  return true;
}

// The Linux console's F1-F5 are CSI [ A to CSI [ E.
bool KeyDecoder::take_linux_key(std::uint8_t byte) {
  state_ = State::ground;
  if (!is_final(byte)) return false;
  if (byte >= 'A' && byte <= 'E') {
    emit(named_key(pc_function_key(byte - 'A' + 1), modifiers_));
  }
  return true;
}

// An X10 mouse report is CSI M and three bytes of 32 and more. CSI M with a control
// after it (or a pause) is st's Ctrl-Delete (DL, delete line).
bool KeyDecoder::take_mouse(std::uint8_t byte) {
  if (byte < 0x20) {
    if (length_ == 0) emit(named_key(PcKey::del, modifiers_ | ctrl));
    state_ = State::ground;
    return false;
  }
  if (++length_ == 3) state_ = State::ground;
  return true;
}

bool KeyDecoder::leave_alone() {
  introducer_alone();
  state_ = State::ground;
  return false;
}

void KeyDecoder::introducer_alone() {
  switch (state_) {
    case State::csi_entry:
    case State::ss3:
      if (state_ == State::ss3 && !parameters_.empty()) return;
      if (modifiers_ != 0) emit(character(escape));  // rxvt's Esc before it was an Esc
      emit(pc_alt_key(static_cast<char>(introducer_)));
      return;
    case State::mouse:
      if (length_ == 0) emit(named_key(PcKey::del, modifiers_ | ctrl));
      return;
    case State::dcs_entry: emit(pc_alt_key('P')); return;
    case State::string:
      if (length_ == 0) emit(pc_alt_key(static_cast<char>(introducer_)));
      return;
    default: return;
  }
}

// DCS: parameters, intermediates and a final byte, then the data up to ST. Only the
// DECRQSS reply (1 $ r, or 0 $ r for a request the terminal does not know) is kept.
bool KeyDecoder::take_dcs(std::uint8_t byte) {
  if (state_ == State::dcs_entry && !is_printable(byte)) return leave_alone();
  if (take_string_end(byte)) return true;
  ++length_;
  if (state_ == State::dcs_ignore) return true;
  if (state_ == State::dcs_passthrough) {
    if (data_.size() == longest_reply) {
      state_ = State::dcs_ignore;
    } else {
      data_.push_back(static_cast<char>(byte));
    }
    return true;
  }
  if (byte < 0x20 || byte == delete_byte) return true;
  parameters_.push_back(static_cast<char>(byte));
  if (is_final(byte)) {
    state_ = State::dcs_passthrough;
  } else if (is_intermediate(byte)) {
    state_ = State::dcs_intermediate;
  } else if (byte >= 0x80 || state_ == State::dcs_intermediate || byte == ':' ||
             (is_private_marker(byte) && parameters_.size() > 1) ||
             parameters_.size() > longest_parameters) {
    state_ = State::dcs_ignore;
  } else {
    state_ = State::dcs_param;
  }
  return true;
}

// OSC, SOS, PM and APC: dropped whole, up to ST or BEL.
bool KeyDecoder::take_string(std::uint8_t byte) {
  if (length_ == 0 && !is_printable(byte)) return leave_alone();
  if (take_string_end(byte)) return true;
  ++length_;
  return true;
}

// ESC (the start of ST, or of what follows an unfinished string) and BEL end a string.
bool KeyDecoder::take_string_end(std::uint8_t byte) {
  if (byte == escape) {
    string_state_ = state_;
    state_ = State::string_escape;
    return true;
  }
  if (byte != bell) return false;
  end_string();
  return true;
}

bool KeyDecoder::take_string_escape(std::uint8_t byte) {
  if (byte == '\\') {
    end_string();
    return true;
  }
  // The string ends unfinished and is dropped; the Esc starts what follows.
  start_escape();
  return false;
}

// BEL ends every string, not only OSC: a terminal that ends its strings so would have
// the bytes after them swallowed otherwise, and no string a terminal sends holds a BEL.
void KeyDecoder::end_string() {
  const State ended = state_ == State::string_escape ? string_state_ : state_;
  state_ = State::ground;
  if (ended != State::dcs_passthrough || (parameters_ != "1$r" && parameters_ != "0$r")) return;
  replies_.push_back({TerminalReply::Kind::setting, data_});
  if (!attributes_seen_) replies_expected_ = true;
}

std::optional<Key> KeyDecoder::next_key() {
  if (decoded_.empty()) return std::nullopt;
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
  switch (state_) {
    case State::utf8: emit_utf8_bytes_as_codes(); break;
    case State::escape: emit(character(escape)); break;
    case State::escape_escape:
      emit(character(escape));
      emit(character(escape));
      break;
    default: introducer_alone(); break;
  }
  // The pause ended the sequence: what comes next is a new key.
  state_ = State::ground;
  return next_key();
}

bool KeyDecoder::in_reply() const {
  switch (state_) {
    case State::csi_param:
    case State::csi_intermediate:
    case State::csi_ignore: return private_;
    case State::dcs_param:
    case State::dcs_intermediate:
    case State::dcs_passthrough:
    case State::dcs_ignore:
    case State::string_escape: return true;
    case State::string: return length_ > 0;
    default: return false;
  }
}

bool KeyDecoder::awaits_reply() const {
  return in_reply() || (may_reply_ && (in_key_start() || state_ == State::csi_entry));
}

int KeyDecoder::timeout_ms() const {
  if (state_ == State::ground) return -1;
  return awaits_reply() ? reply_timeout_ms : escape_timeout_ms;
}

void KeyDecoder::clear() {
  decoded_.clear();
  if (!awaits_reply()) state_ = State::ground;
}

}  // namespace plaxen
