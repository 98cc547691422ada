// The Linux console's screen as /dev/vcsa1 gives it: the size, the cursor, and each cell's
// font position (code page 437 on the console's default font) and VGA attribute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct ConsoleCell {
  std::uint8_t code;
  std::uint8_t attribute;
  int foreground() const { return attribute & 0x0f; }
  int background() const { return (attribute >> 4) & 0x07; }
  bool blinks() const { return (attribute & 0x80) != 0; }
};

class ConsoleScreen {
 public:
  // The bytes of /dev/vcsa1: rows, columns, the cursor's column and row (from 0), then a
  // character and an attribute per cell. Nothing when the size does not match the bytes.
  static std::optional<ConsoleScreen> parse(std::string_view vcsa);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // From 1, as the scenarios count.
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  ConsoleCell cell(int row, int column) const;
  // The row's glyphs in UTF-8, trailing blanks left out.
  std::string row_text(int row) const;
  // Every row, numbered, for a failure's message.
  std::string describe() const;

 private:
  int rows_ = 0;
  int columns_ = 0;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  std::vector<ConsoleCell> cells_;
};

}  // namespace vm
