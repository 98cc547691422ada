// Descriptors for the terminal platform's tests: a pseudo-terminal pair that closes with
// the test, and a way to read what a descriptor holds without waiting for its end.
#pragma once

#include <string>

namespace plaxen::testing {

// The controller is the keyboard and the display; the terminal is the side a program
// reads keys from and writes frames to.
struct PseudoTerminalPair {
  PseudoTerminalPair() = default;
  ~PseudoTerminalPair();
  PseudoTerminalPair(const PseudoTerminalPair&) = delete;
  PseudoTerminalPair& operator=(const PseudoTerminalPair&) = delete;

  // Opens a new pair; a step that fails fails the test (call it in ASSERT_NO_FATAL_FAILURE).
  void open();
  // Closes the controller alone: the terminal side sees a hangup.
  void close_controller();

  int controller = -1;
  int terminal = -1;
};

// Everything readable from `fd` until nothing more comes for 100 ms.
std::string drain(int fd);

}  // namespace plaxen::testing
