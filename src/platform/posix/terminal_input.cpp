#include "platform/posix/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plaxen {
namespace {

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

// Only a regular file can be read ahead and then given back: its position can be set,
// and what lies after it stays there for the next reader.
bool is_regular_file(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
         ::lseek(fd, 0, SEEK_CUR) >= 0;
}

}  // namespace

RedirectedInput::RedirectedInput(int fd) : fd_(fd), reads_ahead_(is_regular_file(fd)) {
  if (reads_ahead_) block_start_ = ::lseek(fd_, 0, SEEK_CUR);
}

RedirectedInput::~RedirectedInput() {
  for (int end : peek_pipe_) {
    if (end >= 0) ::close(end);
  }
}

std::optional<Key> RedirectedInput::next_key() {
  if (used_ == length_ && !ended_ && (reads_ahead_ || readable_)) read();
  if (used_ == length_) {
    if (ended_) return Key{Key::Kind::end_of_input, 0};
    return std::nullopt;
  }
  const std::uint8_t byte = block_[used_++];
  if (byte == carriage_return) take_paired_line_feed();
  // A completed line: the position moves past it, its line end included.
  if (reads_ahead_ && (byte == carriage_return || byte == line_feed)) {
    ::lseek(fd_, used_position(), SEEK_SET);
  }
  return Key{Key::Kind::character, byte};
}

void RedirectedInput::read() {
  if (used_ < length_ || ended_) return;
  ssize_t count = 0;
  do {
    // pread: the file position stays where the last completed line left it.
    count = reads_ahead_ ? ::pread(fd_, block_.data(), block_.size(),
                                   block_start_ + static_cast<off_t>(length_))
                         : ::read(fd_, block_.data(), 1);
  } while (count < 0 && errno == EINTR);
  readable_ = false;
  block_start_ += static_cast<off_t>(length_);
  used_ = 0;
  length_ = 0;
  if (count > 0) {
    length_ = static_cast<std::size_t>(count);
  } else if (count == 0 || errno != EAGAIN) {
    ended_ = true;  // the end, or an input that cannot be read at all
  }
  if (line_feed_may_follow_ && length_ > 0) {
    line_feed_may_follow_ = false;
    if (block_[0] == line_feed) used_ = 1;  // taken with the CR before it
  }
}

bool RedirectedInput::key_waiting() {
  if (used_ < length_ || ended_ || reads_ahead_) return true;
  // An LF that belongs to the CR before it is no key: it is taken here, and what is
  // waiting is what comes after it (a second round at most: the pairing is then done).
  for (;;) {
    if (!readable_) {
      pollfd input{fd_, POLLIN, 0};
      readable_ = ::poll(&input, 1, 0) > 0;
    }
    if (!readable_ || !line_feed_may_follow_) return readable_;
    read();
    if (used_ < length_ || ended_) return true;
  }
}

void RedirectedInput::give_back() {
  if (reads_ahead_) {
    ::lseek(fd_, used_position(), SEEK_SET);
  } else if (line_feed_may_follow_) {
    take_paired_line_feed();
  }
}

void RedirectedInput::take_paired_line_feed() {
  if (reads_ahead_) {
    // A file never waits: the next byte is in the block, or in the next one read now.
    if (used_ == length_) read();
    if (used_ < length_ && block_[used_] == line_feed) ++used_;
    return;
  }
  line_feed_may_follow_ = true;
  const std::optional<std::uint8_t> next = peek_pipe();
  if (!next) return;  // not seen: an LF read next is skipped by `read`
  line_feed_may_follow_ = false;
  if (*next != line_feed) return;
  std::uint8_t taken = 0;
  ssize_t count = 0;
  do {
    count = ::read(fd_, &taken, 1);
  } while (count < 0 && errno == EINTR);
}

#ifdef __linux__
// tee(2) copies the pipe's next byte into a private pipe without taking it from the input.
std::optional<std::uint8_t> RedirectedInput::peek_pipe() {
  if (peek_impossible_) return std::nullopt;
  if (peek_pipe_[0] < 0 && ::pipe2(peek_pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    peek_impossible_ = true;
    return std::nullopt;
  }
  ssize_t copied = 0;
  do {
    copied = ::tee(fd_, peek_pipe_[1], 1, SPLICE_F_NONBLOCK);
  } while (copied < 0 && errno == EINTR);
  if (copied < 0) {
    // EAGAIN: nothing there yet. Anything else: the input is no pipe, tee cannot look.
    if (errno != EAGAIN) peek_impossible_ = true;
    return std::nullopt;
  }
  if (copied == 0) {
    ended_ = true;  // no byte and no writer: the end of the input
    return std::nullopt;
  }
  std::uint8_t byte = 0;
  if (::read(peek_pipe_[0], &byte, 1) != 1) return std::nullopt;
  return byte;
}
#else
// No way to look at a pipe's next byte without taking it.
std::optional<std::uint8_t> RedirectedInput::peek_pipe() { return std::nullopt; }
#endif

}  // namespace plaxen
