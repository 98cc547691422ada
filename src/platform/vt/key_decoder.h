// The decoder of everything a terminal sends to the keyboard side: the bytes of key
// presses, turned into keys (the character codes and PC scan codes of the console), and
// the terminal's replies to the queries sent at start, returned as replies of their own
// whenever and in whatever order they come. No byte of a reply ever becomes a key. Pure:
// bytes and "no further byte came in time" go in, keys and replies come out; it never
// reads or waits itself.
//
// The bytes are parsed by the states of the standard's parser for control functions:
// ground, escape, CSI (entry, parameters, intermediates, ignore), DCS (entry, parameters,
// intermediates, passthrough, ignore), the OSC string and the SOS, PM and APC strings.
// Every control string and every sequence that is no key is dropped whole, up to its own
// end: its final byte, ST (ESC \), BEL, CAN or SUB (which belong to it), an Esc that
// starts what follows, or a time-out. Where a keyboard sends the same bytes as a sequence's
// start, the key wins when the bytes stop there: ESC [, ESC O, ESC P, ESC ], ESC X, ESC ^
// and ESC _ followed by a pause, a control byte or an Esc are Alt with that character.
// Esc with an intermediate byte (0x20-0x2F) is Alt with that character: no terminal
// reports with an escape sequence that has intermediates. 8-bit C1 bytes (0x80-0x9F) are
// never introducers: the program never asks for them, and in a UTF-8 terminal they are
// the middle of characters, in a code page terminal characters of their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vt/key_sequences.h"

#include "screen/screen.h"

namespace plaxen {

// A reply of the terminal: to DA1 (CSI ? ... c), or to DECRQSS (DCS 1 $ r ... ST, or
// ended by BEL).
struct TerminalReply {
  enum class Kind : std::uint8_t { device_attributes, setting };
  Kind kind = Kind::device_attributes;
  // The setting a DECRQSS reply reports, such as "2 q"; empty when the terminal did not
  // know the request.
  std::string setting;
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

class KeyDecoder {
 public:
  // After a lone Esc (or the start of a key's sequence) the caller waits at most this long
  // for a further byte before it calls `expire`.
  static constexpr int escape_timeout_ms = 50;
  // In a reply or a control string, and after an Esc that came while replies were
  // expected, the wait is this long: a slow link may bring a reply a byte at a time.
  static constexpr int reply_timeout_ms = 400;

  // `erase_character` is the terminal's erase character (termios VERASE): it is Backspace.
  explicit KeyDecoder(std::uint8_t erase_character = 127);

  // Bytes read from the terminal, in order; a sequence may be split across calls. Each
  // byte is decoded as it comes, so a key costs the same however many are queued.
  void feed(std::string_view bytes);
  // The next complete key; nothing when none is decoded yet (the bytes so far may be the
  // start of a sequence that further bytes complete). Replies met on the way are kept
  // for `next_reply`.
  std::optional<Key> next_key();
  // Whether `next_key` has a key now.
  bool key_ready() const { return !decoded_.empty(); }
  // The next reply decoded, in the order they came.
  std::optional<TerminalReply> next_reply();
  // No further byte came within `timeout_ms`: what is pending is decoded as it stands (a
  // lone Esc is Esc, ESC P is Alt-P, a sequence or string cut off is dropped). Returns
  // the next key, if any; call `next_key` for the rest.
  std::optional<Key> expire();
  // How long to wait for a further byte before `expire`; -1: no limit (nothing is waiting
  // for its rest).
  int timeout_ms() const;
  // The queries have gone out (`true`), or their replies are not waited for any more:
  // while they are expected, an Esc may start a reply, and what it starts waits the reply
  // timeout. The DA1 reply, the last one asked for, ends the expectation; a DECRQSS reply
  // before it renews it.
  void expect_replies(bool expected) { replies_expected_ = expected; }
  bool replies_expected() const { return replies_expected_; }
  // Whether a reply or a control string has begun and its end is still to come.
  bool in_reply() const;
  // Whether what is pending may be a reply: one begun, or what an Esc that came while
  // replies were expected has started so far. It waits the reply timeout.
  bool awaits_reply() const;
  // Whether anything is pending: a key not yet taken, or the start of one.
  bool buffered() const { return state_ != State::ground || !decoded_.empty(); }
  // Discards the keys typed ahead; a reply on its way and the replies decoded stay.
  void clear();

 private:
  enum class State : std::uint8_t {
    ground,
    utf8,           // in a UTF-8 character
    escape,         // after ESC
    escape_escape,  // after ESC ESC: rxvt's Alt with a key's sequence, or two Escs
    csi_entry,
    csi_param,
    csi_intermediate,
    csi_ignore,  // a CSI that is no key, or too long for one, up to its final byte
    ss3,         // after ESC O: parameters, then the final byte
    linux_key,   // after CSI [: the Linux console's F1-F5
    mouse,       // after CSI M: an X10 mouse report's three bytes, or st's Ctrl-Delete
    dcs_entry,   // after ESC P
    dcs_param,
    dcs_intermediate,
    dcs_passthrough,  // the DCS's data, up to ST
    dcs_ignore,
    string,         // an OSC, SOS, PM or APC string (by `introducer_`), up to ST
    string_escape,  // ESC in a control string: ST, or the start of what follows
  };

  // Each takes one byte in its state; false when the byte is left for the state it moved
  // to.
  bool take(std::uint8_t byte);
  bool take_ground(std::uint8_t byte);
  bool take_utf8(std::uint8_t byte);
  bool take_escape(std::uint8_t byte);
  bool take_escape_escape(std::uint8_t byte);
  bool take_csi(std::uint8_t byte);
  void take_csi_parameter(std::uint8_t byte);
  bool take_ss3(std::uint8_t byte);
  bool take_linux_key(std::uint8_t byte);
  bool take_mouse(std::uint8_t byte);
  bool take_dcs(std::uint8_t byte);
  bool take_string(std::uint8_t byte);
  bool take_string_end(std::uint8_t byte);
  bool take_string_escape(std::uint8_t byte);
  // An introducer alone, followed by a byte that cannot continue it (a control, an Esc):
  // the introducer is the Alt key of its character, the byte is left for the ground.
  bool leave_alone();
  void enter(State state);
  void start_escape();
  void dispatch_csi(std::uint8_t final_byte);
  void end_string();
  // The key of an introducer alone (ESC [, ESC P, ...), if it has one.
  void introducer_alone();
  void emit(std::optional<Key> key);
  void emit_utf8_bytes_as_codes();
  bool in_key_start() const;

  std::uint8_t erase_character_;
  State state_ = State::ground;
  std::deque<Key> decoded_;  // keys decoded that are not yet taken
  std::deque<TerminalReply> replies_;
  bool replies_expected_ = false;
  bool attributes_seen_ = false;  // the DA1 reply came
  // The escape sequence being read: the Esc came while replies were expected.
  bool may_reply_ = false;
  unsigned modifiers_ = 0;              // Alt, from rxvt's Esc before a key's sequence
  std::uint8_t introducer_ = 0;         // the byte after ESC of the string or sequence being read
  std::size_t length_ = 0;              // bytes after the introducer so far
  bool private_ = false;                // a CSI with a private marker (?, <, =, >): a report
  bool intermediates_ = false;          // a CSI with intermediate bytes
  State string_state_ = State::ground;  // the string state an Esc interrupted
  std::string parameters_;              // of a CSI or SS3; a DCS's parameters, intermediates, final
  std::string data_;                    // a DCS's data
  key_sequences::Utf8Lead utf8_{};
  std::array<std::uint8_t, 4> utf8_bytes_{};
  char32_t utf8_value_ = 0;
};

}  // namespace plaxen
