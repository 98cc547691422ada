// The key decoder: turns the bytes a terminal sends for key presses into keys, the
// character codes and PC scan codes of the console. Pure: bytes and "no further byte came
// in time" go in, keys come out; it never reads or waits itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace plaxen {

class KeyDecoder {
 public:
  // After a lone Esc (or the start of a sequence) the caller waits at most this long for a
  // further byte before it calls `expire`.
  static constexpr int escape_timeout_ms = 50;

  // `erase_character` is the terminal's erase character (termios VERASE): it is Backspace.
  explicit KeyDecoder(std::uint8_t erase_character = 127);

  // Bytes read from the terminal, in order; a sequence may be split across calls.
  void feed(std::string_view bytes);
  // The next complete key; nothing when the buffer is empty or holds only the start of a
  // sequence that further bytes may complete ("need more").
  std::optional<Key> next_key();
  // No further byte came within `escape_timeout_ms`: what is buffered is decoded as it
  // stands (a lone Esc is Esc). Returns the next key, if any; call `next_key` for the rest.
  std::optional<Key> expire();
  // Whether bytes are buffered (a key or the start of one).
  bool buffered() const { return !buffer_.empty() || !decoded_.empty(); }
  // Discards everything buffered (keys typed ahead).
  void clear() {
    buffer_.clear();
    decoded_.clear();
    skipping_ = false;
  }

 private:
  // What the bytes at the front of the buffer stand for.
  struct Step {
    // `overlong`: the start of a sequence too long to be a key; the rest of it is skipped.
    enum class Outcome : std::uint8_t { key, nothing, need_more, overlong };
    Outcome outcome = Outcome::need_more;
    Key key{};
    std::size_t length = 0;  // bytes taken from the buffer
  };
  // `complete`: no further byte will come, so a cut-off start is decoded as it stands.
  Step decode_front(bool complete) const;
  Step decode_escape(bool complete) const;
  Step decode_sequence(std::size_t introducer, bool alt, bool complete) const;
  Step decode_utf8(bool complete) const;
  Key plain_key(std::uint8_t byte) const;
  // Drops the buffered rest of an overlong sequence, up to and with its final byte.
  void skip_overlong_rest();

  std::uint8_t erase_character_;
  std::string buffer_;
  std::deque<Key> decoded_;  // keys `expire` decoded that are not yet taken
  bool skipping_ = false;    // in the rest of an overlong sequence
};

}  // namespace plaxen
