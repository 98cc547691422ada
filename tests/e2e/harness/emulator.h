// A terminal emulator (libvterm) that the program's output is fed to: the cells, the
// cursor and the modes a real terminal would show, read back for assertions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermState;
struct VTermScreen;

namespace e2e {

// One cell as the terminal shows it. Colours are PC colour numbers (0 black, 1 blue, 2
// green, 3 cyan, 4 red, ... 15 bright white), mapped back from the terminal's palette
// order; -1 is the terminal's default colour (no SGR colour set).
struct CellView {
  std::string text;  // the character as UTF-8; " " for an empty cell
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
};

enum class CursorShape { block, underline, bar };

// The pen: the attributes the next character written would get.
struct PenView {
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool is_default() const {
    return foreground == -1 && background == -1 && !blink && !bold && !reverse && !underline;
  }
};

class Emulator {
 public:
  Emulator(int rows, int columns);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Output of the program. The terminal's answers (cursor reports and the like) go to the
  // reply sink, which sends them back to the program.
  void feed(std::string_view bytes);
  void set_reply_sink(std::function<void(std::string_view)> sink);
  // Blanks the display and homes the cursor, as another program writing to the terminal
  // would leave it; the modes are kept.
  void overwrite_display();
  // A new size, as a terminal window dragged to it; the cells that stay keep their contents.
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Positions are 1-based, row first.
  CellView cell(int row, int column) const;
  // The characters of `length` cells from `column` on.
  std::string text(int row, int column, int length) const;
  // The whole row with trailing blanks removed.
  std::string row_text(int row) const;

  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  bool cursor_blink() const { return cursor_blink_; }
  bool alternate_screen_entered() const { return alternate_screen_entered_; }
  int bells() const { return bells_; }
  PenView pen() const;

  // Every row with the cursor state, for failure messages.
  std::string dump() const;

 private:
  friend struct EmulatorCallbacks;  // libvterm's callbacks, in emulator.cpp
  void look_for_old_alternate_screen(std::string_view bytes);

  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermState* state_;
  VTermScreen* screen_;
  std::function<void(std::string_view)> reply_sink_;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::block;
  bool cursor_blink_ = true;
  bool alternate_screen_entered_ = false;
  int bells_ = 0;
  std::string unfinished_sequence_;  // a DEC private mode set split across feeds
};

// The terminal's shape name, for messages.
std::string_view shape_name(CursorShape shape);

}  // namespace e2e
