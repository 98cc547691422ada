// The two outputs of the console: the screen model with its writers and the stop reports'
// teletype, and the redirected standard output as bytes with its own column.
#include "console/output.h"

#include <algorithm>
#include <string>

#include "console/console_state.h"

namespace plaxen {
namespace {

// The colour of the row a teletype scroll brings in at the bottom.
constexpr Attribute scrolled_in_attribute = 7;

class ScreenOutput final : public Output {
 public:
  explicit ScreenOutput(Console& console) : console_(console) {}

  void write(std::string_view codes) override { put_codes(console_, codes); }
  void line_end() override { next_line(console_); }
  unsigned column() const override { return console_.screen.cursor_column; }
  void bell() override {
    console_.platform.show(console_.screen);
    console_.platform.bell();
  }

  void start_report() override {
    row_ = console_.screen.cursor_row;
    column_ = console_.screen.cursor_column;
  }
  void report(std::string_view text) override {
    for (char c : text) report_char(static_cast<std::uint8_t>(c));
  }
  void report_line_end() override {
    report("\r\n");
    TextScreen& screen = console_.screen;
    screen.cursor_column = 1;
    screen.cursor_row = static_cast<std::uint8_t>(std::min(screen.cursor_row + 1, window_bottom));
  }
  void end_report() override {}

 private:
  // The teletype writes characters at its own position and keeps the cells' colours.
  void report_char(std::uint8_t code) {
    if (code == 13) {
      column_ = 1;
      return;
    }
    if (code == 10) {
      line_feed();
      return;
    }
    if (column_ > screen_columns) {
      column_ = 1;
      line_feed();
    }
    console_.screen.at(row_, column_).code = code;
    if (++column_ > screen_columns) {
      column_ = 1;
      line_feed();
    }
  }

  // On the last row the whole screen, all 25 rows, moves up.
  void line_feed() {
    if (row_ < screen_rows) {
      ++row_;
    } else {
      scroll_rows_up(console_.screen, screen_rows, scrolled_in_attribute);
    }
  }

  Console& console_;
  int row_ = 1;  // the teletype's position
  int column_ = 1;
};

class StreamOutput final : public Output {
 public:
  StreamOutput(Console& console, bool terminal) : console_(console), terminal_(terminal) {}

  void write(std::string_view codes) override {
    std::string bytes;
    bytes.reserve(codes.size() + 2);
    for (char c : codes) {
      const auto code = static_cast<std::uint8_t>(c);
      switch (code) {
        case 0: continue;
        case 10:
        case 13: bytes += "\r\n"; break;
        default: bytes += c;
      }
      if (code >= 10 && code <= 13) {
        column_ = 1;
      } else if (code == 8) {
        column_ -= column_ > 1 ? 1 : 0;  // the echo's step back over a typed character
      } else if (code != 9) {
        ++column_;
      }
    }
    send(bytes);
  }
  void line_end() override { write("\r"); }
  unsigned column() const override { return column_; }
  void bell() override { send("\a"); }

  void start_report() override {}
  void report(std::string_view text) override { send(text); }
  void report_line_end() override { report("\r\n"); }
  void end_report() override {
    if (terminal_ && !at_line_start_) report_line_end();
  }

 private:
  // A standard output whose reader has gone will never show anything again: the run ends
  // at once, through the end-of-run handling, rather than go on with nobody to see it.
  void send(std::string_view bytes) {
    if (!bytes.empty()) at_line_start_ = bytes.back() == '\n';
    if (!console_.platform.write_output(bytes)) end_program(console_);
  }

  Console& console_;
  bool terminal_;
  bool at_line_start_ = true;  // the last byte sent ended a line, or none was sent
  unsigned column_ = 1;        // 1-based; a tab does not move it, a backspace moves it back
};

}  // namespace

std::unique_ptr<Output> screen_output(Console& console) {
  return std::make_unique<ScreenOutput>(console);
}

std::unique_ptr<Output> stream_output(Console& console, bool terminal) {
  return std::make_unique<StreamOutput>(console, terminal);
}

}  // namespace plaxen
