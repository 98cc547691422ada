// What a screen reader hears of the page: each line the program writes, once. Whenever
// the program waits for a key, and at the end of the run, the lines that are new since the
// last time are told: a prompt, a message, the result and the farewell as they stand on
// the screen, and a typed entry only once Enter (or a break) has ended it, not at every
// key. A row that scrolled keeps what was heard of it, so a scroll reads nothing again.
// Between those points the screen may move (the farewell's march): nothing of that is told.
// Pure, so that it is tested on every system: screens and keys in, texts out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace plaxen::web {

class Narrator {
 public:
  // Every frame the program shows.
  void shown(const TextScreen& screen) { screen_ = screen; }
  // A key the program has read: any key but Enter or a break leaves an entry being typed.
  void key_read(const Key& key);
  // The program waits for a key: the new lines of the last frame, from the top, each as
  // UTF-8 text without its blanks at either end. None while an entry is being typed.
  std::vector<std::string> waiting();
  // The run's last frame: everything not yet told, an unfinished entry too.
  std::vector<std::string> ended(const TextScreen& screen);

 private:
  std::vector<std::string> tell();
  void follow_scrolls();

  TextScreen screen_{};
  // Each row's visible text as the listener last heard it, without trailing blanks.
  std::array<std::string, screen_rows> heard_{};
  // The cursor's row when the lines were last told, followed through scrolls.
  int listened_row_ = 1;
  std::uint32_t window_scrolls_ = 0;
  std::uint32_t screen_scrolls_ = 0;
  bool typing_ = false;
};

}  // namespace plaxen::web
