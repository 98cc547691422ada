// An in-memory platform: keys come from a queue, frames and output are recorded, so that
// every screen cell of a run can be checked.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace plaxen::testing {

// Thrown when an interactive run asks for a key the test did not provide.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the test provided no further key") {}
};

class MemoryPlatform : public Platform {
 public:
  bool input_terminal = true;
  bool output_terminal = true;
  bool plain_terminal = false;  // standard output a terminal that cannot place its cursor

  // Queues keys. Keys queued together arrive as one burst: `key_waiting` is true between
  // them. `gap()` ends a burst.
  void type(std::string_view characters);
  void press(Key key);
  void gap();
  // Queues the lines, each followed by Enter (13), with a gap after each key.
  void type_lines(const std::vector<std::string>& lines);

  // What the run did.
  TextScreen shown{};  // the last frame shown
  int frames = 0;
  int bells = 0;
  std::vector<int> delays;  // milliseconds of every delay
  std::string output;       // bytes written to the redirected standard output
  int discards = 0;
  bool finished = false;

  bool input_is_terminal() override { return input_terminal; }
  bool output_is_terminal() override { return output_terminal; }
  bool output_is_plain_terminal() override { return plain_terminal; }
  void show(const TextScreen& screen) override;
  void bell() override { ++bells; }
  void delay(int milliseconds) override { delays.push_back(milliseconds); }
  Key read_key() override;
  bool key_waiting() override;
  void discard_typeahead() override;
  bool write_output(std::string_view bytes) override {
    output.append(bytes);
    return true;
  }
  void finish(const TextScreen& screen) override;

 private:
  struct Queued {
    Key key;
    bool gap_after;
  };
  std::deque<Queued> queue_;
  bool at_gap_ = true;  // the last key read ended a burst
};

}  // namespace plaxen::testing
