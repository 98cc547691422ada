// The one loop that writes a whole byte string to a descriptor, for the frames, the
// redirected standard output and the signal handlers' restore bytes alike.
#pragma once

#include <string_view>

namespace plaxen {

// No limit: wait as long as the descriptor takes to accept the bytes.
inline constexpr int no_time_limit = -1;

// Writes all of `bytes` to `fd`, again for what a partial write or an interruption left.
// When the descriptor takes nothing for now (EAGAIN on a non-blocking one) it waits until
// it can take more, for at most `limit_ms` in all (`no_time_limit`: for as long as it
// takes). Returns 0 when everything was written, else the error that stopped it
// (ETIMEDOUT: the time ran out). Async-signal-safe, for the handlers' bounded writes.
int write_fully(int fd, std::string_view bytes, int limit_ms = no_time_limit);

}  // namespace plaxen
