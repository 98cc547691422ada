#include "platform/windows/redirected_input.h"

#include "platform/windows/handles.h"

namespace plaxen::windows::detail {
namespace {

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

// A read's outcome as the reader takes it. A read cut short by a break request gives
// nothing and leaves the input as it was. Otherwise no byte is the end (at the end of a
// file, ERROR_HANDLE_EOF; a broken pipe is a writer that has gone), or an input that
// cannot be read at all.
std::optional<std::size_t> read_outcome(BOOL read, DWORD count) {
  if (read) return count;
  if (::GetLastError() == ERROR_OPERATION_ABORTED) return std::nullopt;
  return 0;
}

}  // namespace

HandleSource::HandleSource(HANDLE input)
    : input_(input),
      missing_(is_missing(input)),
      reads_ahead_(is_disk_file(input)),
      is_pipe_(!missing_ && ::GetFileType(input) == FILE_TYPE_PIPE) {
  if (reads_ahead_) start_ = *position_of(input_);
}

void HandleSource::set_position(std::int64_t position) {
  LARGE_INTEGER target{};
  target.QuadPart = position;
  ::SetFilePointerEx(input_, target, nullptr, FILE_BEGIN);
}

std::optional<std::size_t> HandleSource::read_at(std::int64_t offset,
                                                 std::span<std::uint8_t> block) {
  // A read at an explicit offset. It moves the position of a synchronous handle too, so
  // the position is set back at once to where the last completed line left it.
  const std::optional<LONGLONG> kept = position_of(input_);
  OVERLAPPED at{};
  // The offset's two halves share a union with a pointer in the system's type.
  // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  // NOLINTEND(cppcoreguidelines-pro-type-union-access)
  DWORD count = 0;
  const BOOL read = ::ReadFile(input_, block.data(), static_cast<DWORD>(block.size()), &count, &at);
  const std::optional<std::size_t> outcome = read_outcome(read, count);
  if (kept) set_position(*kept);
  return outcome;
}

std::optional<std::size_t> HandleSource::read_byte(std::uint8_t& byte) {
  if (missing_) return 0;
  DWORD count = 0;
  const BOOL read = ::ReadFile(input_, &byte, 1, &count, nullptr);
  return read_outcome(read, count);
}

RedirectedSource::Waiting HandleSource::waiting() {
  // A device is read as it stands, its read waiting.
  if (!is_pipe_) return Waiting::unknown;
  DWORD available = 0;
  // A pipe whose writer has gone fails the peek: its end is waiting. So does one that
  // cannot be looked at, which is then read like a device.
  if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) return Waiting::unknown;
  return available > 0 ? Waiting::yes : Waiting::no;
}

RedirectedSource::Peek HandleSource::peek() {
  if (!is_pipe_) return {};
  std::uint8_t byte = 0;
  DWORD copied = 0;
  DWORD available = 0;
  if (!::PeekNamedPipe(input_, &byte, 1, &copied, &available, nullptr)) {
    // The writer has gone and nothing is left: no LF can follow. Otherwise the pipe cannot
    // be looked at (wine's pipes to POSIX programs).
    if (::GetLastError() == ERROR_BROKEN_PIPE) return {Peek::Seen::end};
    return {};
  }
  if (copied == 0) return {};
  return {Peek::Seen::byte, byte};
}

}  // namespace plaxen::windows::detail
