// Standard input when it is a file, a pipe or a device other than the console, read by the
// shared `RedirectedReader` (see platform/redirected_reader.h for the keys it gives and
// what it leaves for a later reader) over a handle, exactly as on POSIX systems:
// - a disk file is read ahead with reads at explicit offsets;
// - a pipe, or a device, is read one byte at a time, the read waiting for its byte (a
//   break request cuts it short), and a pipe's next byte is looked at without taking it
//   by PeekNamedPipe. A device cannot be looked at, nor, under wine, a pipe from a POSIX
//   program.
// A missing handle (standard input closed) is an input that has ended.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/redirected_reader.h"
#include "screen/screen.h"

namespace plaxen::windows {
namespace detail {

class HandleSource final : public RedirectedSource {
 public:
  explicit HandleSource(HANDLE input);

  // A disk file's position at the start; 0 for other inputs.
  std::int64_t start() const { return start_; }

  bool reads_ahead() const override { return reads_ahead_; }
  bool read_waits() const override { return true; }
  std::optional<std::size_t> read_at(std::int64_t offset, std::span<std::uint8_t> block) override;
  std::optional<std::size_t> read_byte(std::uint8_t& byte) override;
  void set_position(std::int64_t position) override;
  Peek peek() override;
  Waiting waiting() override;

 private:
  HANDLE input_;
  bool missing_;
  bool reads_ahead_;
  bool is_pipe_;
  std::int64_t start_ = 0;
};

}  // namespace detail

using HandleInput = RedirectedInput<detail::HandleSource>;

}  // namespace plaxen::windows
