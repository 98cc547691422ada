// The platform of the system the program is built for: the terminal platform on POSIX
// systems, the console platform on Windows.
#pragma once

#ifdef _WIN32
#include "platform/windows/windows_platform.h"
namespace plaxen {
using SystemPlatform = windows::WindowsPlatform;
// A closed standard handle stays missing on Windows (GetStdHandle gives none), and no
// handle the program opens takes its place: there is nothing to hold.
inline void hold_closed_standard_descriptors() {}
}
#else
#include "platform/posix/terminal.h"
namespace plaxen {
using SystemPlatform = TerminalPlatform;
}
#endif
