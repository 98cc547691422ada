#include "platform/windows/cells.h"

#include <algorithm>

#include "platform/cp437.h"

namespace plaxen::windows {

ConsoleCell console_cell(const Cell& cell) {
  constexpr Attribute without_blink = 0x7F;
  // Every glyph of code page 437 lies in the Basic Multilingual Plane: one UTF-16 unit.
  return {static_cast<char16_t>(cp437::code_point(cell.code)),
          static_cast<std::uint16_t>(cell.attribute & without_blink)};
}

std::uint32_t cursor_size_percent(CursorShape shape, int cell_height) {
  if (shape == CursorShape::half_block) return 50;
  // ceil(100 / height): exactly one scan line, whether or not the console rounds up.
  const int height = std::clamp(cell_height, 1, 100);
  return static_cast<std::uint32_t>((100 + height - 1) / height);
}

}  // namespace plaxen::windows
