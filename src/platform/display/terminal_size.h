// The size of a display in character cells, as its backend reports it.
#pragma once

namespace plaxen {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// `size` with at least one row and one column: a display that reports none is taken as
// the smallest there is.
constexpr TerminalSize at_least_one_cell(TerminalSize size) {
  return {size.rows < 1 ? 1 : size.rows, size.columns < 1 ? 1 : size.columns};
}

}  // namespace plaxen
