// Standard input when it is a file, a pipe or a device other than the console: its bytes
// one by one, each a character key, then the end of the input, exactly as on POSIX
// systems. A missing handle (standard input closed) is an input that has ended.
//
// Line ends. A CR LF is one line end: the LF that follows a CR is taken with it and never
// given out, so keys hold 13 for a CR or a CR LF and 10 only for an LF on its own.
//
// What is left for a later reader of the same input (the next command of a script):
// - A disk file is read ahead in blocks at explicit offsets, and its position is moved
//   once per completed line, to just after its line end (its LF too), so that the next
//   reader starts at the first line not taken. `give_back`, at an orderly end, moves it on
//   to just after the last byte used (the bytes of a break stop, say).
// - A pipe, or a device, is read one byte at a time, so no byte after the last one used
//   is taken. After a CR, a pipe's next byte is looked at without taking it
//   (PeekNamedPipe) and taken only when it is that line end's LF. Where it has not come
//   yet, or cannot be looked at (a device; under wine, a pipe from a POSIX program), an
//   LF that comes as the next byte during the run is still skipped, but one after the
//   last line's CR stays for the next reader.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/screen.h"

namespace plaxen::windows {

class RedirectedInput {
 public:
  explicit RedirectedInput(HANDLE input);

  // The next key, or the end of the input. Nothing when a blocking read was cut short by
  // a break request (see `ConsolePlatform::read_key`).
  std::optional<Key> next_key();
  // Whether `next_key` would give a key without waiting.
  bool key_waiting();
  // The orderly end: a file's position just after the last byte used; a pipe's LF after a
  // last CR taken if it has come by now.
  void give_back();

 private:
  static constexpr std::size_t block_size = 4096;

  // Reads what the input holds now: one byte from a pipe or a device, a block from a file.
  void read();
  LONGLONG used_position() const { return block_start_ + static_cast<LONGLONG>(used_); }
  void set_position(LONGLONG position);
  // After a CR given out: takes the LF that follows it, if it does and can be told.
  void take_paired_line_feed();
  // A pipe's next byte, looked at without taking it; nothing when none can be seen now.
  std::optional<std::uint8_t> peek_pipe();

  HANDLE input_;
  bool reads_ahead_;
  bool is_pipe_;
  bool ended_ = false;
  // A CR was given out and the byte after it not yet seen: an LF read next belongs to it.
  bool line_feed_may_follow_ = false;
  std::array<std::uint8_t, block_size> block_{};
  std::size_t length_ = 0;    // bytes in the block
  std::size_t used_ = 0;      // bytes of the block given out as keys, or taken with them
  LONGLONG block_start_ = 0;  // the file position of the block's first byte
};

}  // namespace plaxen::windows
