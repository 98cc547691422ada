// Screen helpers for tests: a row as text, expected screens drawn afresh, and a comparison
// of two screens that names every difference.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace plaxen::testing {

// The codes of one row, trailing blanks removed.
std::string row_text(const TextScreen& screen, int row);

// Writes codes into the cells from (row, column) on in `attribute`, going on at column 1
// of the next row after column 80. It never scrolls; what would pass row 25 is dropped.
void draw_text(TextScreen& screen, int row, int column, std::string_view codes,
               Attribute attribute);

// Empty when the two screens hold the same cells (code and attribute) and the same cursor
// (position and visibility, and the shape while it is shown); otherwise a readable account
// of each row and cursor field that differs.
std::string screen_difference(const TextScreen& expected, const TextScreen& actual);

}  // namespace plaxen::testing
