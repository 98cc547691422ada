// Standard input when it is a file or a pipe: its bytes one by one, each a character key,
// then the end of the input.
//
// Line ends. A CR LF is one line end: the LF that follows a CR is taken with it and never
// given out, so keys hold 13 for a CR or a CR LF and 10 only for an LF on its own. This
// is the one place that pairs the two bytes.
//
// What is left for a later reader of the same input (the next command of a script):
// - A regular file is read ahead in blocks with pread, which leaves the file position
//   alone. The position is moved once per completed line, to just after its line end (its
//   LF too), so that at every moment, however the process ends (SIGKILL included), the
//   next reader starts at the first line not taken. `give_back`, at an orderly end, moves
//   it on to just after the last byte used (the bytes of a break stop, say).
// - A pipe, or any input that cannot seek, is read one byte at a time, so no byte after
//   the last one used is taken. After a CR, the next byte is looked at without taking it
//   (tee(2) on Linux pipes) and taken only when it is that line end's LF. Where no such
//   look is possible (another system, or an input that is not a pipe), an LF that comes
//   as the next byte during the run is still skipped, but one after the last line's CR
//   stays for the next reader.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/screen.h"

namespace plaxen {

class RedirectedInput {
 public:
  explicit RedirectedInput(int fd);
  ~RedirectedInput();
  RedirectedInput(const RedirectedInput&) = delete;
  RedirectedInput& operator=(const RedirectedInput&) = delete;
  RedirectedInput(RedirectedInput&&) = delete;
  RedirectedInput& operator=(RedirectedInput&&) = delete;

  // The next key, or the end of the input. Nothing when a pipe may have no byte yet: wait
  // until it is readable, then `read`. A file never waits, nor a pipe that `key_waiting`
  // found readable: they are read here.
  std::optional<Key> next_key();
  // Reads what the input holds now: one byte from a pipe, a block from a file.
  void read();
  // Whether `next_key` would give a key without waiting.
  bool key_waiting();
  // The orderly end: a file's position just after the last byte used; a pipe's LF after a
  // last CR taken if it has come by now.
  void give_back();

  // Whether blocks are read ahead (a regular file), or bytes one by one.
  bool reads_ahead() const { return reads_ahead_; }

 private:
  static constexpr std::size_t block_size = 4096;

  // The file position just after the last byte used.
  off_t used_position() const { return block_start_ + static_cast<off_t>(used_); }
  // After a CR given out: takes the LF that follows it, if it does and can be told.
  void take_paired_line_feed();
  // A pipe's next byte, looked at without taking it; nothing when none can be seen now.
  std::optional<std::uint8_t> peek_pipe();

  int fd_;
  bool reads_ahead_;
  bool ended_ = false;
  bool readable_ = false;  // a pipe found readable and not read since
  // A CR was given out from a pipe and the byte after it not yet seen: an LF read next
  // belongs to it.
  bool line_feed_may_follow_ = false;
  std::array<std::uint8_t, block_size> block_{};
  std::size_t length_ = 0;  // bytes in the block
  std::size_t used_ = 0;    // bytes of the block given out as keys, or taken with them
  off_t block_start_ = 0;   // the file position of the block's first byte
  // A private pipe that tee(2) copies a pipe's next byte into; -1 until first needed.
  std::array<int, 2> peek_pipe_ = {-1, -1};
  bool peek_impossible_ = false;
};

}  // namespace plaxen
