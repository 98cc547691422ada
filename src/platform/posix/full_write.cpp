#include "platform/posix/full_write.h"

#include <poll.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): clock_gettime is POSIX
#include <unistd.h>

#include <cerrno>

namespace plaxen {
namespace {

long long now_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Waits until `fd` can take bytes or `deadline` (from now_ms) passes; -1: no deadline.
// Returns whether it can.
bool wait_writable(int fd, long long deadline) {
  for (;;) {
    const long long left = deadline < 0 ? -1 : deadline - now_ms();
    if (deadline >= 0 && left <= 0) return false;
    pollfd writable{fd, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, static_cast<int>(left));
    if (ready > 0) return true;  // writable, or an error the next write reports
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

int write_fully(int fd, std::string_view bytes, int limit_ms) {
  const long long deadline = limit_ms < 0 ? -1 : now_ms() + limit_ms;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_writable(fd, deadline)) return ETIMEDOUT;
    } else {
      return written < 0 ? errno : EIO;  // 0 bytes for a non-empty write: no progress
    }
  }
  return 0;
}

}  // namespace plaxen
