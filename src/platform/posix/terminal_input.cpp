#include "platform/posix/terminal_input.h"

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

std::optional<Key> RedirectedInput::next_key() {
  if (used_ == length_ && !ended_ && (reads_ahead_ || readable_)) read();
  if (used_ < length_) {
    last_used_ = block_[used_++];
    return Key{Key::Kind::character, *last_used_};
  }
  if (ended_) return Key{Key::Kind::end_of_input, 0};
  return std::nullopt;
}

void RedirectedInput::read() {
  if (used_ < length_ || ended_) return;
  const std::size_t wanted = reads_ahead_ ? block_.size() : 1;
  ssize_t count = 0;
  do {
    count = ::read(fd_, block_.data(), wanted);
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
}

bool RedirectedInput::key_waiting() {
  if (used_ < length_ || ended_ || reads_ahead_ || readable_) return true;
  pollfd input{fd_, POLLIN, 0};
  readable_ = ::poll(&input, 1, 0) > 0;
  return readable_;
}

void RedirectedInput::give_back() {
  if (!reads_ahead_) return;
  off_t position = used_position();
  std::uint8_t next = 0;
  if (last_used_ == carriage_return && ::pread(fd_, &next, 1, position) == 1 &&
      next == line_feed) {
    ++position;
  }
  ::lseek(fd_, position, SEEK_SET);
}

}  // namespace plaxen
