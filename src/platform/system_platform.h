// The platform of the system the program is built for: the terminal platform on POSIX
// systems, the Windows platform on Windows, the page's platform in a web browser.
#pragma once

#ifdef _WIN32
#include "platform/windows/windows_platform.h"
namespace plaxen {
using SystemPlatform = windows::WindowsPlatform;
// A closed standard handle stays missing on Windows (GetStdHandle gives none), and no
// handle the program opens takes its place: there is nothing to hold.
inline void hold_closed_standard_descriptors() {}
}  // namespace plaxen
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_platform.h"
namespace plaxen {
using SystemPlatform = web::WebPlatform;
// A web page has no standard descriptors to hold.
inline void hold_closed_standard_descriptors() {}
}  // namespace plaxen
#else
#include "platform/posix/terminal.h"
namespace plaxen {
using SystemPlatform = TerminalPlatform;
}
#endif
