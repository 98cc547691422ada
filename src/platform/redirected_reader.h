// Standard input when it is a file, a pipe or a device other than the terminal: its bytes
// one by one, each a character key, then the end of the input. The reading is the same on
// every system; each system gives the reader a `RedirectedSource` over its own calls.
//
// Line ends. A CR LF is one line end: the LF that follows a CR is taken with it and never
// given out, so keys hold 13 for a CR or a CR LF and 10 only for an LF on its own. An LF
// that is the first byte a run reads is the end of a CR LF whose CR an earlier reader of
// the same input took (a run before this one, which ended before the LF came): it is
// taken and not given out either. This is the one place that pairs the two bytes.
//
// What is left for a later reader of the same input (the next command of a script):
// - A file whose position can be set is read ahead in blocks at explicit offsets, which
//   leave the position alone. The position is moved once per completed line, to just
//   after its line end (its LF too), so that at every moment, however the process ends
//   (killed too), the next reader starts at the first line not taken. `give_back`, at an
//   orderly end, moves it on to just after the last byte used (the bytes of a break
//   stop, say).
// - Any other input is read one byte at a time, so no byte after the last one used is
//   taken. After a CR, the next byte is looked at without taking it, and taken only when
//   it is that line end's LF. Where it has not come yet, or cannot be looked at, an LF
//   that comes as the next byte during the run is still skipped, but one after the last
//   line's CR stays for the next reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/screen.h"

namespace plaxen {

// A redirected input as its system reads it. Reads give the number of bytes read, 0 at
// the end (or for an input that cannot be read at all), and nothing when no byte has
// come yet though more may (a pipe without a byte, a read cut short).
class RedirectedSource {
 public:
  // A pipe's next byte, looked at without taking it.
  struct Peek {
    enum class Seen : std::uint8_t {
      byte,         // `byte` is next
      nothing_yet,  // none has come, or the input cannot be looked at: one may follow
      end,          // the writer has gone and nothing is left: none can follow
    };
    Seen seen = Seen::nothing_yet;
    std::uint8_t byte = 0;
  };
  // Whether a byte (or the end) can be read without waiting.
  enum class Waiting : std::uint8_t { yes, no, unknown };

  virtual ~RedirectedSource() = default;

  // Whether blocks are read ahead at offsets (a file whose position can be set); when
  // not, bytes are read one by one.
  virtual bool reads_ahead() const = 0;
  // Whether the reader reads a byte not known to be waiting, the read waiting for it
  // (the caller has no wait of its own). When not, a byte is read only once it was found
  // waiting, or when the caller, having waited, asks for it.
  virtual bool read_waits() const = 0;
  // Up to `block.size()` bytes at `offset`, the position left where it was.
  virtual std::optional<std::size_t> read_at(std::int64_t offset,
                                             std::span<std::uint8_t> block) = 0;
  // The next byte, taken.
  virtual std::optional<std::size_t> read_byte(std::uint8_t& byte) = 0;
  // Moves the position, where the next reader starts.
  virtual void set_position(std::int64_t position) = 0;
  virtual Peek peek() = 0;
  virtual Waiting waiting() = 0;
};

class RedirectedReader {
 public:
  // A reader of `source`, which outlives it; `start` is a file's position at the start.
  RedirectedReader(RedirectedSource& source, std::int64_t start);

  // The next key, or the end of the input. Nothing when no byte has come yet: wait until
  // one is waiting, then `read`. A file never waits, nor an input that `key_waiting`
  // found waiting or whose read waits: they are read here. Nothing, too, when the byte
  // read was the LF of the CR before it.
  std::optional<Key> next_key();
  // Reads what the input holds now: one byte, or a block from a file.
  void read();
  // Whether `next_key` would give a key without waiting.
  bool key_waiting();
  // The orderly end: a file's position just after the last byte used; the LF after a last
  // CR taken if it has come by now.
  void give_back();

 private:
  static constexpr std::size_t block_size = 4096;

  // The file position just after the last byte used.
  std::int64_t used_position() const { return block_start_ + static_cast<std::int64_t>(used_); }
  // After a CR given out: takes the LF that follows it, if it does and can be told.
  void take_paired_line_feed();

  RedirectedSource& source_;
  bool ended_ = false;
  bool readable_ = false;  // found waiting and not read since
  // A CR was given out and the byte after it not yet seen: an LF read next belongs to it.
  // So it is, too, at the start, for a CR before the run.
  bool line_feed_may_follow_ = true;
  std::array<std::uint8_t, block_size> block_{};
  std::size_t length_ = 0;        // bytes in the block
  std::size_t used_ = 0;          // bytes of the block given out as keys, or taken with them
  std::int64_t block_start_ = 0;  // the file position of the block's first byte
};

// A redirected standard input as a platform holds it: its system's source (a descriptor's
// or a handle's, made from `Handle`) and the shared reader over it.
template <class Source>
class RedirectedInput {
 public:
  template <class Handle>
  explicit RedirectedInput(Handle handle) : source_(handle), reader_(source_, source_.start()) {}
  RedirectedInput(const RedirectedInput&) = delete;
  RedirectedInput& operator=(const RedirectedInput&) = delete;
  RedirectedInput(RedirectedInput&&) = delete;
  RedirectedInput& operator=(RedirectedInput&&) = delete;
  ~RedirectedInput() = default;

  // The next key, or the end of the input; nothing when no byte has come yet (see
  // `RedirectedReader::next_key`).
  std::optional<Key> next_key() { return reader_.next_key(); }
  // Reads what the input holds now, for a source whose reads do not wait.
  void read() { reader_.read(); }
  // Whether `next_key` would give a key without waiting.
  bool key_waiting() { return reader_.key_waiting(); }
  // The orderly end: a file's position just after the last byte used; a pipe's LF after a
  // last CR taken if it has come by now.
  void give_back() { reader_.give_back(); }
  // Whether blocks are read ahead (a file whose position can be set), or bytes one by one.
  bool reads_ahead() const { return source_.reads_ahead(); }

 private:
  Source source_;
  RedirectedReader reader_;
};

}  // namespace plaxen
