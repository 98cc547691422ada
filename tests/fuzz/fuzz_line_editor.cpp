// Random key streams into the line editor. After every step: the line holds at most 255
// codes (none of them 0), the cursor lies within it, and the screen is exactly the screen
// from before the line with the line's text drawn afresh from its start, scrolled as far as
// the line has ever reached below row 24.
//
// Input: byte 0 the start row (1-24), byte 1 the start column (1-80), byte 2 flags (1:
// input redirected, 2: output redirected, 4: the cursor shown before the line), then the
// keys. From the keyboard a byte is a character key, except that 0 introduces a second
// byte: 255 ends a burst of typing, 254 is the character 0, anything else the scan code
// of an extended key. Redirected, every byte is a byte of input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"
#include "console/line_editor.h"

namespace {

using plaxen::Attribute;
using plaxen::Cell;
using plaxen::Key;
using plaxen::TextScreen;

constexpr int columns = plaxen::screen_columns;
constexpr int window_bottom = plaxen::window_bottom;
constexpr Attribute screen_attribute = 0x1E;  // the cells found before the line
constexpr Attribute line_attribute = 0x0A;    // everything the editor writes

// Thrown when the keys run out before the line is complete.
struct StreamEnd {};

class FuzzPlatform : public plaxen::Platform {
 public:
  FuzzPlatform(const std::uint8_t* data, std::size_t size, bool redirected, bool output_redirected)
      : redirected_(redirected), output_redirected_(output_redirected) {
    for (std::size_t i = 0; i < size; ++i) {
      if (redirected || data[i] != 0) {
        keys_.push_back({{Key::Kind::character, data[i]}, false});
      } else if (++i < size) {
        if (data[i] == 255) {
          if (!keys_.empty()) keys_.back().gap_after = true;
        } else if (data[i] == 254) {
          keys_.push_back({{Key::Kind::character, 0}, false});
        } else {
          keys_.push_back({{Key::Kind::extended, data[i]}, false});
        }
      }
    }
  }

  std::string output;

  bool input_is_terminal() override { return !redirected_; }
  bool output_is_terminal() override { return !output_redirected_; }
  void show(const TextScreen&) override {}
  void bell() override {}
  void delay(int) override {}
  Key read_key() override {
    if (next_ == keys_.size()) {
      if (redirected_) return {Key::Kind::end_of_input, 0};
      throw StreamEnd{};
    }
    at_gap_ = keys_[next_].gap_after;
    return keys_[next_++].key;
  }
  bool key_waiting() override { return next_ < keys_.size() && !at_gap_; }
  void discard_typeahead() override {
    while (key_waiting()) read_key();
  }
  bool write_output(std::string_view bytes) override {
    output.append(bytes);
    return true;
  }
  void finish(const TextScreen&) override {}

 private:
  struct Queued {
    Key key;
    bool gap_after;
  };
  bool redirected_;
  bool output_redirected_;
  std::vector<Queued> keys_;
  std::size_t next_ = 0;
  bool at_gap_ = true;
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "line editor invariant broken: %s\n", what);
  std::abort();
}

void scroll(TextScreen& screen) {
  std::copy(screen.cells.begin() + columns, screen.cells.begin() + window_bottom * columns,
            screen.cells.begin());
  for (int column = 1; column <= columns; ++column) {
    screen.at(window_bottom, column) = Cell{32, line_attribute};
  }
}

// What the screen must show, worked out from the line's geometry: position i of the line
// is `offset(i)` cells from column 1 of the start row.
class ExpectedScreen {
 public:
  ExpectedScreen(const TextScreen& before, bool echo)
      : before_(before), row_(before.cursor_row), column_(before.cursor_column), echo_(echo) {}

  // Called after every step with the line as it now stands.
  void follow(const plaxen::Console& console, const plaxen::EntryLine& line) {
    const std::size_t length = line.text.size();
    // Cells the line has covered keep its text or a blank; where the cursor rests at the
    // end of the text in column 1, a blank is written there.
    touched_ = std::max(touched_, length);
    if (line.cursor_index == length && length > 0 && offset(length) % columns == 0) {
      touched_ = std::max(touched_, length + 1);
    }
    const int lowest = touched_ > 0 ? row_of(touched_ - 1) : row_;
    scrolls_ = std::max(scrolls_, lowest - window_bottom);
    if (console.key_line_on != key_line_on_) key_line_switched_ = true;
    key_line_on_ = console.key_line_on;
  }

  // The screen after the last step; the cursor at `cursor_index` as it stood `scrolls`
  // scrolls ago (Enter puts the screen cursor back where it stood).
  TextScreen screen(const plaxen::EntryLine& line, std::size_t cursor_index, int scrolls) const {
    TextScreen expected = before_;
    if (key_line_switched_) {
      const std::string row = key_line_on_ ? key_line : std::string(columns, ' ');
      for (int column = 1; column <= columns; ++column) {
        expected.at(plaxen::screen_rows, column) = Cell{
            static_cast<std::uint8_t>(row[static_cast<std::size_t>(column - 1)]), line_attribute};
      }
    }
    if (!echo_) return expected;
    for (int i = 0; i < scrolls_; ++i) scroll(expected);
    for (std::size_t i = 0; i < touched_; ++i) {
      const auto code = static_cast<std::uint8_t>(i < line.text.size() ? line.text[i] : ' ');
      expected.at(row_of(i) - scrolls_, column_of(i)) = Cell{code, line_attribute};
    }
    expected.cursor_row = static_cast<std::uint8_t>(row_of(cursor_index) - scrolls);
    expected.cursor_column = static_cast<std::uint8_t>(column_of(cursor_index));
    return expected;
  }

  int scrolls() const { return scrolls_; }

 private:
  static constexpr const char* key_line =
      "1       2       3       4       5       6       7       8       9       10      ";

  std::size_t offset(std::size_t index) const {
    return static_cast<std::size_t>(column_ - 1) + index;
  }
  int row_of(std::size_t index) const { return row_ + static_cast<int>(offset(index) / columns); }
  int column_of(std::size_t index) const { return static_cast<int>(offset(index) % columns) + 1; }

  TextScreen before_;
  int row_;
  int column_;
  bool echo_;
  std::size_t touched_ = 0;
  int scrolls_ = 0;
  bool key_line_on_ = false;
  bool key_line_switched_ = false;
};

// `length_before`: the text's length before the step, which puts in one group at most.
void check_line(const plaxen::LineEditor& editor, std::size_t length_before) {
  const plaxen::EntryLine& line = editor.line();
  if (line.text.size() > plaxen::max_line_length) fail("the text is longer than 255");
  if (line.cursor_index > line.text.size()) fail("the cursor is beyond the text");
  if (line.text.find('\0') != std::string::npos) fail("the text holds code 0");
  if (line.text.size() > length_before + plaxen::pending_group_limit) {
    fail("a step put in more than 16 characters");
  }
}

void check_screen(const TextScreen& expected, const TextScreen& actual) {
  for (int row = 1; row <= plaxen::screen_rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      if (!(expected.at(row, column) == actual.at(row, column))) {
        std::fprintf(stderr, "row %d, column %d: expected %d/%d, actual %d/%d\n", row, column,
                     expected.at(row, column).code, expected.at(row, column).attribute,
                     actual.at(row, column).code, actual.at(row, column).attribute);
        fail("a cell differs from the line drawn afresh");
      }
    }
  }
  if (expected.cursor_row != actual.cursor_row || expected.cursor_column != actual.cursor_column) {
    std::fprintf(stderr, "cursor expected %d,%d, actual %d,%d\n", expected.cursor_row,
                 expected.cursor_column, actual.cursor_row, actual.cursor_column);
    fail("the screen cursor is not at the line's cursor");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool input_redirected = (data[2] & 1) != 0;
  const bool output_redirected = (data[2] & 2) != 0;
  FuzzPlatform platform(data + 3, size - 3, input_redirected, output_redirected);
  plaxen::Console console(platform);
  plaxen::start_console(console);
  TextScreen& screen = console.screen;
  screen.cursor_visible = (data[2] & 4) != 0;
  const bool cursor_was_visible = screen.cursor_visible;
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    screen.cells[i] = Cell{static_cast<std::uint8_t>(i * 7 % 251 + 1), screen_attribute};
  }
  screen.foreground = line_attribute;  // colours 0-15 on black are their own attribute
  screen.cursor_row = static_cast<std::uint8_t>(1 + data[0] % window_bottom);
  screen.cursor_column = static_cast<std::uint8_t>(1 + data[1] % columns);

  ExpectedScreen expected(screen, !(input_redirected && output_redirected));
  plaxen::LineEditor editor(console);
  try {
    for (;;) {
      const std::size_t cursor_before = editor.line().cursor_index;
      const std::size_t length_before = editor.line().text.size();
      const int scrolls_before = expected.scrolls();
      const std::optional<plaxen::Text> text = editor.step();
      check_line(editor, length_before);
      expected.follow(console, editor.line());
      if (!text) {
        check_screen(expected.screen(editor.line(), editor.line().cursor_index, expected.scrolls()),
                     screen);
        continue;
      }
      check_screen(expected.screen(editor.line(), cursor_before, scrolls_before), screen);
      if (*text != editor.line().text) fail("Enter returned another text than the line's");
      if (screen.cursor_visible != cursor_was_visible) fail("the cursor's visibility changed");
      if (output_redirected && !platform.output.ends_with(*text)) {
        fail("the entered line did not go to standard output");
      }
      return 0;
    }
  } catch (const plaxen::ProgramEnd&) {
    // A break or the end of the input: the cursor went to the end of the text first.
    if (editor.line().cursor_index != editor.line().text.size()) fail("stopped inside the text");
  } catch (const StreamEnd&) {
  }
  return 0;
}
