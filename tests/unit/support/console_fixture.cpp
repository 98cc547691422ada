/*
 * Draws the rows in order, each from column 1, over a default TextScreen that it returns.
 */
#include "console_fixture.h"

namespace plaxen::testing {

TextScreen expected_screen(const std::vector<scenarios::Row>& rows) {
  TextScreen screen;
  for (const scenarios::Row& row : rows) {
    draw_text(screen, row.row, 1, row.text, static_cast<Attribute>(row.colour));
  }
  return screen;
}

}  // namespace plaxen::testing
