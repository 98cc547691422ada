#include "platform/posix/descriptor_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plaxen::detail {
namespace {

// Only a regular file can be read ahead and then given back: its position can be set,
// and what lies after it stays there for the next reader.
bool is_regular_file(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::lseek(fd, 0, SEEK_CUR) >= 0;
}

bool is_socket(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// A read's outcome as the reader takes it: bytes; nothing yet (EAGAIN); or the end, or an
// input that cannot be read at all.
std::optional<std::size_t> read_outcome(ssize_t count) {
  if (count > 0) return static_cast<std::size_t>(count);
  if (count < 0 && errno == EAGAIN) return std::nullopt;
  return 0;
}

}  // namespace

DescriptorSource::DescriptorSource(int fd)
    : fd_(fd), reads_ahead_(is_regular_file(fd)), socket_(is_socket(fd)) {
  if (reads_ahead_) start_ = ::lseek(fd_, 0, SEEK_CUR);
}

DescriptorSource::~DescriptorSource() {
  for (int end : peek_pipe_) {
    if (end >= 0) ::close(end);
  }
}

std::optional<std::size_t> DescriptorSource::read_at(std::int64_t offset,
                                                     std::span<std::uint8_t> block) {
  ssize_t count = 0;
  do {
    count = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  return read_outcome(count);
}

std::optional<std::size_t> DescriptorSource::read_byte(std::uint8_t& byte) {
  ssize_t count = 0;
  do {
    count = ::read(fd_, &byte, 1);
  } while (count < 0 && errno == EINTR);
  return read_outcome(count);
}

void DescriptorSource::set_position(std::int64_t position) {
  ::lseek(fd_, static_cast<off_t>(position), SEEK_SET);
}

RedirectedSource::Waiting DescriptorSource::waiting() {
  pollfd input{fd_, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0 ? Waiting::yes : Waiting::no;
}

// A socket's next byte: recv with MSG_PEEK leaves it in the socket.
RedirectedSource::Peek DescriptorSource::peek_socket() const {
  std::uint8_t byte = 0;
  ssize_t count = 0;
  do {
    count = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  } while (count < 0 && errno == EINTR);
  if (count == 0) return {Peek::Seen::end};  // the other end shut down, nothing left
  if (count < 0) return {};
  return {Peek::Seen::byte, byte};
}

#ifdef __linux__
// tee(2) copies the pipe's next byte into a private pipe without taking it from the input.
RedirectedSource::Peek DescriptorSource::peek() {
  if (socket_) return peek_socket();
  if (peek_impossible_) return {};
  if (peek_pipe_[0] < 0 && ::pipe2(peek_pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    peek_impossible_ = true;
    return {};
  }
  ssize_t copied = 0;
  do {
    copied = ::tee(fd_, peek_pipe_[1], 1, SPLICE_F_NONBLOCK);
  } while (copied < 0 && errno == EINTR);
  if (copied < 0) {
    // EAGAIN: nothing there yet. Anything else: the input is no pipe, tee cannot look.
    if (errno != EAGAIN) peek_impossible_ = true;
    return {};
  }
  if (copied == 0) return {Peek::Seen::end};  // no byte and no writer
  std::uint8_t byte = 0;
  if (::read(peek_pipe_[0], &byte, 1) != 1) return {};
  return {Peek::Seen::byte, byte};
}
#else
// No way to look at a pipe's next byte without taking it.
RedirectedSource::Peek DescriptorSource::peek() { return socket_ ? peek_socket() : Peek{}; }
#endif

}  // namespace plaxen::detail
