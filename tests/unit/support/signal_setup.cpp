/*
 * Swaps signal actions for the length of a scope and sends a delayed SIGINT. Each saved action has
 * the same index as its signal, which is how the destructor pairs them again.
 */
#include "signal_setup.h"

#include <unistd.h>

#include <chrono>

namespace plaxen::testing {

DefaultSignals::DefaultSignals(std::initializer_list<int> signals)
    : signals_(signals), inherited_(signals.size()) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    ::sigaction(signals_[i], &default_action, &inherited_[i]);
  }
}

DefaultSignals::~DefaultSignals() {
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    ::sigaction(signals_[i], &inherited_[i], nullptr);
  }
}

InterruptSoon::InterruptSoon()
    : sender_([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(::getpid(), SIGINT);
      }) {}

// Destroying a thread that is still joinable would call std::terminate.
InterruptSoon::~InterruptSoon() { sender_.join(); }

}  // namespace plaxen::testing
