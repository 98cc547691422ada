// The decoder of everything a terminal sends to the keyboard side: the bytes of key
// presses, turned into keys (the character codes and PC scan codes of the console), and
// the terminal's replies to the queries sent at start, returned as replies of their own
// whenever and in whatever order they come. No byte of a reply ever becomes a key. Pure:
// bytes and "no further byte came in time" go in, keys and replies come out; it never
// reads or waits itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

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
  // After a lone Esc (or the start of a sequence) the caller waits at most this long for a
  // further byte before it calls `expire`.
  static constexpr int escape_timeout_ms = 50;
  // In a reply, and at a start of one while replies are expected, the wait is this long: a
  // slow link may bring a reply a byte at a time.
  static constexpr int reply_timeout_ms = 400;

  // `erase_character` is the terminal's erase character (termios VERASE): it is Backspace.
  explicit KeyDecoder(std::uint8_t erase_character = 127);

  // Bytes read from the terminal, in order; a sequence may be split across calls.
  void feed(std::string_view bytes);
  // The next complete key; nothing when the buffer is empty or holds only the start of a
  // sequence that further bytes may complete ("need more"). Replies met on the way are
  // kept for `next_reply`.
  std::optional<Key> next_key();
  // Whether `next_key` has a key now.
  bool key_ready();
  // The next reply decoded, in the order they came.
  std::optional<TerminalReply> next_reply();
  // No further byte came within `timeout_ms`: what is buffered is decoded as it stands (a
  // lone Esc is Esc, ESC P is Alt-P, a reply cut off is dropped). Returns the next key, if
  // any; call `next_key` for the rest.
  std::optional<Key> expire();
  // How long to wait for a further byte before `expire`; -1: no limit (nothing is waiting
  // for its rest).
  int timeout_ms() const;
  // The queries have gone out (`true`), or their replies are not waited for any more:
  // while they are expected, a start of a reply (a lone Esc, ESC P) waits the reply
  // timeout. The DA1 reply, the last one asked for, ends the expectation.
  void expect_replies(bool expected) { replies_expected_ = expected; }
  bool replies_expected() const { return replies_expected_; }
  // Whether a reply has begun and its end is still to come.
  bool in_reply() const { return skip_ == Skip::reply || reply_pending(false); }
  // Whether bytes are buffered (a key or the start of one).
  bool buffered() const { return !buffer_.empty() || !decoded_.empty(); }
  // Discards the keys typed ahead; a reply on its way and the replies decoded stay.
  void clear();

 private:
  enum class Skip : std::uint8_t { none, sequence, reply };
  // Decodes the front of the buffer once; false when it needs more bytes.
  bool step(bool complete);
  // Drops the buffered rest of an overlong sequence or reply, up to and with its end.
  void skip_overlong_rest(bool complete);
  // Whether the buffer holds a reply on its way, or (`or_start`) what may start one.
  bool reply_pending(bool or_start) const;

  std::uint8_t erase_character_;
  std::string buffer_;
  std::deque<Key> decoded_;  // keys decoded that are not yet taken
  std::deque<TerminalReply> replies_;
  Skip skip_ = Skip::none;  // in the rest of an overlong sequence or reply
  bool replies_expected_ = false;
};

}  // namespace plaxen
