// What a cell display shows of the screen, so that a frame writes only the rows that
// changed.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "screen/screen.h"

namespace plaxen {

class CellFront {
 public:
  struct Rows {
    int first = 1;  // 1-based, inclusive
    int last = 0;
    friend bool operator==(const Rows&, const Rows&) = default;
  };
  // The rows from the first to the last one where `screen` differs from what is shown;
  // they count as shown from now on. Nothing when no cell differs. Everything after
  // `invalidate`.
  std::optional<Rows> changed_rows(const TextScreen& screen);
  void invalidate() { known_ = false; }

 private:
  std::array<Cell, std::size_t{screen_columns} * screen_rows> shown_{};
  bool known_ = false;
};

}  // namespace plaxen
