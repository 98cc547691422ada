/*
 * Replays a scripted key queue to the console and records what it does. Each queued key carries a
 * flag saying whether a pause follows; read_key copies that flag into at_gap_, from which
 * key_waiting tells whether more of the same burst is ready.
 */
#include "memory_platform.h"

namespace plaxen::testing {

void MemoryPlatform::type(std::string_view characters) {
  for (char c : characters) press({Key::Kind::character, static_cast<std::uint8_t>(c)});
}

void MemoryPlatform::press(Key key) { queue_.push_back({key, false}); }

void MemoryPlatform::gap() {
  if (!queue_.empty()) queue_.back().gap_after = true;
}

void MemoryPlatform::type_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    for (char c : line) {
      press({Key::Kind::character, static_cast<std::uint8_t>(c)});
      gap();
    }
    press({Key::Kind::character, 13});
    gap();
  }
}

void MemoryPlatform::show(const TextScreen& screen) {
  shown = screen;
  ++frames;
}

Key MemoryPlatform::read_key() {
  if (queue_.empty()) {
    // Redirected input ends normally when the script runs out; a terminal would wait forever, so
    // the test is stopped by an exception instead.
    if (!input_terminal) return {Key::Kind::end_of_input, 0};
    throw KeysExhausted();
  }
  Queued next = queue_.front();
  queue_.pop_front();
  at_gap_ = next.gap_after;
  return next.key;
}

// False after a pause even with keys queued, though read_key still delivers them.
bool MemoryPlatform::key_waiting() { return !queue_.empty() && !at_gap_; }

void MemoryPlatform::discard_typeahead() {
  ++discards;
  // Only the rest of the current burst has been typed ahead; later bursts come after.
  while (key_waiting()) read_key();
}

void MemoryPlatform::finish(const TextScreen& screen) {
  shown = screen;
  finished = true;
}

}  // namespace plaxen::testing
