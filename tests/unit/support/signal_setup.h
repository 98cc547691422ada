// Signals for the terminal platform's tests: their default actions for one test, and a
// SIGINT that comes while the test waits for a key.
#pragma once

#include <signal.h>

#include <initializer_list>
#include <thread>
#include <vector>

namespace plaxen::testing {

// The platform installs its handlers only where a signal's action is the default: this
// gives the signals their defaults for one test, and then back what they had.
class DefaultSignals {
 public:
  explicit DefaultSignals(std::initializer_list<int> signals);
  ~DefaultSignals();
  DefaultSignals(const DefaultSignals&) = delete;
  DefaultSignals& operator=(const DefaultSignals&) = delete;

 private:
  std::vector<int> signals_;
  std::vector<struct sigaction> inherited_;
};

// Sends SIGINT to this process 100 ms after it is made, from a thread of its own, so that
// the signal comes while the test waits in read_key; the thread is joined at scope end.
class InterruptSoon {
 public:
  InterruptSoon();
  ~InterruptSoon();
  InterruptSoon(const InterruptSoon&) = delete;
  InterruptSoon& operator=(const InterruptSoon&) = delete;

 private:
  std::thread sender_;
};

}  // namespace plaxen::testing
