// Standard input when it is a file or a pipe, read by the shared `RedirectedReader` (see
// platform/redirected_reader.h for the keys it gives and what it leaves for a later reader)
// over a file descriptor:
// - a regular file is read ahead with pread, which leaves the file position alone;
// - a pipe, or any input that cannot seek, is read one byte at a time, and a pipe's next
//   byte is looked at without taking it by tee(2) on Linux, a socket's by recv(2) with
//   MSG_PEEK. Where no such look is possible (a pipe on another system, a device), it is
//   never seen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/redirected_reader.h"
#include "screen/screen.h"

namespace plaxen {
namespace detail {

class DescriptorSource final : public RedirectedSource {
 public:
  explicit DescriptorSource(int fd);
  ~DescriptorSource() override;
  DescriptorSource(const DescriptorSource&) = delete;
  DescriptorSource& operator=(const DescriptorSource&) = delete;
  DescriptorSource(DescriptorSource&&) = delete;
  DescriptorSource& operator=(DescriptorSource&&) = delete;

  // A regular file's position at the start; 0 for other inputs.
  std::int64_t start() const { return start_; }

  bool reads_ahead() const override { return reads_ahead_; }
  // A pipe is read once `poll` found it readable: the platform waits for it, together
  // with its signals.
  bool read_waits() const override { return false; }
  std::optional<std::size_t> read_at(std::int64_t offset, std::span<std::uint8_t> block) override;
  std::optional<std::size_t> read_byte(std::uint8_t& byte) override;
  void set_position(std::int64_t position) override;
  Peek peek() override;
  Waiting waiting() override;

 private:
  Peek peek_socket() const;

  int fd_;
  bool reads_ahead_;
  bool socket_;
  std::int64_t start_ = 0;
  // A private pipe that tee(2) copies a pipe's next byte into; -1 until first needed.
  std::array<int, 2> peek_pipe_ = {-1, -1};
  bool peek_impossible_ = false;
};

}  // namespace detail

using DescriptorInput = RedirectedInput<detail::DescriptorSource>;

}  // namespace plaxen
