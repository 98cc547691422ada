/*
 * Opens, closes and reads pseudo-terminals through POSIX calls; a descriptor field below 0 means
 * that there is nothing to close.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>

namespace plaxen::testing {

PseudoTerminalPair::~PseudoTerminalPair() {
  if (terminal >= 0) ::close(terminal);
  close_controller();
}

void PseudoTerminalPair::open() {
  controller = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(controller, 0);
  ASSERT_EQ(::grantpt(controller), 0);
  ASSERT_EQ(::unlockpt(controller), 0);
  terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
}

void PseudoTerminalPair::close_controller() {
  if (controller >= 0) ::close(controller);
  // The destructor calls this again, so the -1 keeps a descriptor closed early from being closed
  // twice.
  controller = -1;
}

std::string drain(int fd) {
  std::string bytes;
  pollfd readable{fd, POLLIN, 0};
  // A timeout, a poll error and a hangup with nothing left to read all end the loop.
  while (::poll(&readable, 1, 100) > 0 && (readable.revents & POLLIN) != 0) {
    std::array<char, 4096> chunk;
    const ssize_t count = ::read(fd, chunk.data(), chunk.size());
    if (count <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return bytes;
}

}  // namespace plaxen::testing
