// Standard input when it is a file or a pipe: its bytes one by one, each a character
// key, then the end of the input. No byte after the last one used is kept from a later
// reader of the same input (the next command of a script): a pipe, or any input that
// cannot seek, is read one byte at a time; a regular file is read in blocks, and
// `give_back` sets its position just after the last byte used.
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

  // The next byte, or the end of the input. Nothing when a pipe may have no byte yet: wait
  // until it is readable, then `read`. A file never waits, nor a pipe that `key_waiting`
  // found readable: they are read here.
  std::optional<Key> next_key();
  // Reads what the input holds now: one byte from a pipe, a block from a file.
  void read();
  // Whether `next_key` would give a key without waiting.
  bool key_waiting();
  // A file's position just after the last byte used; a line feed right after a last
  // carriage return counts as used, since the two make one line end. Nothing for a pipe.
  void give_back();

  // Whether blocks are read ahead, so that `give_back` has something to do.
  bool reads_ahead() const { return reads_ahead_; }
  // The file position just after the last byte used.
  off_t used_position() const { return block_start_ + static_cast<off_t>(used_); }

 private:
  static constexpr std::size_t block_size = 4096;

  int fd_;
  bool reads_ahead_;
  bool ended_ = false;
  bool readable_ = false;  // a pipe found readable and not read since
  std::array<std::uint8_t, block_size> block_{};
  std::size_t length_ = 0;  // bytes in the block
  std::size_t used_ = 0;    // bytes of the block given out as keys
  off_t block_start_ = 0;   // the file position of the block's first byte
  std::optional<std::uint8_t> last_used_;
};

}  // namespace plaxen
