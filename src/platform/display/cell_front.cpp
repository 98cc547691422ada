/*
 * Compares each screen with the copy kept from the previous call and returns the span from the
 * first to the last differing row, equal rows between them included.
 */
#include "platform/display/cell_front.h"

#include <algorithm>

namespace plaxen {

std::optional<CellFront::Rows> CellFront::changed_rows(const TextScreen& screen) {
  std::optional<Rows> rows;
  for (int row = 1; row <= screen_rows; ++row) {
    const auto begin = static_cast<std::ptrdiff_t>(row - 1) * screen_columns;
    // While `known_` is false, every row counts as changed.
    const bool same =
        known_ && std::equal(screen.cells.begin() + begin,
                             screen.cells.begin() + begin + screen_columns, shown_.begin() + begin);
    if (same) continue;
    if (!rows) rows = Rows{row, row};
    rows->last = row;
  }
  shown_ = screen.cells;
  known_ = true;
  return rows;
}

}  // namespace plaxen
