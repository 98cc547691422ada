#include "platform/windows/redirected_input.h"

namespace plaxen::windows {
namespace {

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

bool is_missing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

// The position of a handle whose position can be set, if it has one.
std::optional<LONGLONG> position_of(HANDLE handle) {
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) return std::nullopt;
  return position.QuadPart;
}

// Only a disk file can be read ahead and then given back: its position can be set, and
// what lies after it stays there for the next reader.
bool is_disk_file(HANDLE handle) {
  return !is_missing(handle) && ::GetFileType(handle) == FILE_TYPE_DISK && position_of(handle);
}

}  // namespace

RedirectedInput::RedirectedInput(HANDLE input)
    : input_(input),
      reads_ahead_(is_disk_file(input)),
      is_pipe_(!is_missing(input) && ::GetFileType(input) == FILE_TYPE_PIPE),
      ended_(is_missing(input)) {
  if (reads_ahead_) block_start_ = *position_of(input_);
}

void RedirectedInput::set_position(LONGLONG position) {
  LARGE_INTEGER target{};
  target.QuadPart = position;
  ::SetFilePointerEx(input_, target, nullptr, FILE_BEGIN);
}

std::optional<Key> RedirectedInput::next_key() {
  if (used_ == length_ && !ended_) read();
  if (used_ == length_) {
    if (ended_) return Key{Key::Kind::end_of_input, 0};
    return std::nullopt;
  }
  const std::uint8_t byte = block_[used_++];
  if (byte == carriage_return) take_paired_line_feed();
  // A completed line: the position moves past it, its line end included.
  if (reads_ahead_ && (byte == carriage_return || byte == line_feed)) {
    set_position(used_position());
  }
  return Key{Key::Kind::character, byte};
}

void RedirectedInput::read() {
  if (used_ < length_ || ended_) return;
  DWORD count = 0;
  BOOL read = FALSE;
  const LONGLONG next_start = block_start_ + static_cast<LONGLONG>(length_);
  if (reads_ahead_) {
    // A read at an explicit offset. It moves the position of a synchronous handle too, so
    // the position is set back at once to where the last completed line left it.
    const std::optional<LONGLONG> kept = position_of(input_);
    OVERLAPPED at{};
    // The offset's two halves share a union with a pointer in the system's type.
    at.Offset = static_cast<DWORD>(next_start & 0xFFFFFFFF);  // NOLINT(cppcoreguidelines-pro-type-union-access)
    at.OffsetHigh = static_cast<DWORD>(next_start >> 32);     // NOLINT(cppcoreguidelines-pro-type-union-access)
    read = ::ReadFile(input_, block_.data(), DWORD{block_size}, &count, &at);
    if (kept) set_position(*kept);
  } else {
    read = ::ReadFile(input_, block_.data(), 1, &count, nullptr);
  }
  const DWORD error = read ? ERROR_SUCCESS : ::GetLastError();
  block_start_ = next_start;
  used_ = 0;
  length_ = read ? count : 0;
  // A read cut short by a break request gives nothing and leaves the input as it was.
  if (error == ERROR_OPERATION_ABORTED) return;
  // The end (at the end of a file, ERROR_HANDLE_EOF; a broken pipe is a writer that has
  // gone), or an input that cannot be read at all.
  if (length_ == 0) ended_ = true;
  if (line_feed_may_follow_ && length_ > 0) {
    line_feed_may_follow_ = false;
    if (block_[0] == line_feed) used_ = 1;  // taken with the CR before it
  }
}

bool RedirectedInput::key_waiting() {
  if (used_ < length_ || ended_ || !is_pipe_) return true;
  // An LF that belongs to the CR before it is no key: it is taken here, and what is
  // waiting is what comes after it (a second round at most: the pairing is then done).
  for (;;) {
    DWORD available = 0;
    // A pipe whose writer has gone fails the peek: its end is waiting. So does one that
    // cannot be looked at, which is then read like a device.
    if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) return true;
    if (available == 0 || !line_feed_may_follow_) return available > 0;
    read();
    if (used_ < length_ || ended_) return true;
  }
}

void RedirectedInput::give_back() {
  if (reads_ahead_) {
    set_position(used_position());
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
  DWORD count = 0;
  ::ReadFile(input_, &taken, 1, &count, nullptr);
}

std::optional<std::uint8_t> RedirectedInput::peek_pipe() {
  if (!is_pipe_) return std::nullopt;
  std::uint8_t byte = 0;
  DWORD copied = 0;
  DWORD available = 0;
  if (!::PeekNamedPipe(input_, &byte, 1, &copied, &available, nullptr)) {
    // The writer has gone and nothing is left: no LF can follow. Otherwise the pipe cannot
    // be looked at (wine's pipes to POSIX programs): an LF read next is skipped.
    if (::GetLastError() == ERROR_BROKEN_PIPE) line_feed_may_follow_ = false;
    return std::nullopt;
  }
  if (copied == 0) return std::nullopt;
  return byte;
}

}  // namespace plaxen::windows
