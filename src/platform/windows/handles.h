// What the Windows backend asks of a handle in more than one place.
#pragma once

#include <windows.h>

namespace plaxen::windows {

// Whether a standard handle is missing: the stream was closed, or the process has none.
inline bool is_missing(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace plaxen::windows
