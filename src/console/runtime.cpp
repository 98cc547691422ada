// How a run starts and ends: the start of the console, the run-time stop with its report,
// the break stop, the orderly end, and the plain teletype output the reports use.
#include <algorithm>

#include "console/console_state.h"

namespace plaxen {
namespace {

// The colour of the row a teletype scroll brings in at the bottom.
constexpr Attribute scrolled_in_attribute = 7;
// The pause before the closing key wait: a bare count of 200 x 1000 steps.
constexpr Single closing_pause_steps = 200000.0f;

// The teletype writes characters at its own position, which starts at the screen cursor,
// and keeps the colours the cells already have.
struct Teletype {
  Console& console;
  int row;
  int column;

  explicit Teletype(Console& c)
      : console(c), row(c.screen.cursor_row), column(c.screen.cursor_column) {}

  void write(std::string_view text) {
    if (console.output_redirected) {
      console.platform.write_output(text);
      return;
    }
    for (char c : text) write_char(static_cast<std::uint8_t>(c));
  }

  // Carriage return and line feed; the screen cursor follows to the next row, staying
  // within the print window and without scrolling it.
  void line_end() {
    write("\r\n");
    if (console.output_redirected) return;
    TextScreen& screen = console.screen;
    screen.cursor_column = 1;
    screen.cursor_row = static_cast<std::uint8_t>(std::min(screen.cursor_row + 1, window_bottom));
  }

 private:
  void write_char(std::uint8_t code) {
    if (code == 13) {
      column = 1;
      return;
    }
    if (code == 10) {
      line_feed();
      return;
    }
    if (column > screen_columns) {
      column = 1;
      line_feed();
    }
    console.screen.at(row, column).code = code;
    if (++column > screen_columns) {
      column = 1;
      line_feed();
    }
  }

  // On the last row the whole screen, all 25 rows, moves up.
  void line_feed() {
    if (row < screen_rows) {
      ++row;
      return;
    }
    auto& cells = console.screen.cells;
    std::copy(cells.begin() + screen_columns, cells.end(), cells.begin());
    for (int c = 1; c <= screen_columns; ++c) {
      console.screen.at(screen_rows, c) = Cell{32, scrolled_in_attribute};
    }
  }
};

char hex_digit(unsigned value) { return "0123456789ABCDEF"[value & 15]; }

std::string hex4(std::uint16_t value) {
  return {hex_digit(value >> 12u), hex_digit(value >> 8u), hex_digit(value >> 4u),
          hex_digit(value)};
}

// The closing steps of the two stops: the key wait when both streams are the terminal,
// then the end.
[[noreturn]] void close_after_stop(Console& console, Teletype& teletype) {
  if (!console.input_redirected && !console.output_redirected) {
    teletype.line_end();
    teletype.write("Hit any key to return to system");
    screen_pause(console, closing_pause_steps, 0);
    console.platform.discard_typeahead();
    console.platform.read_key();
    teletype.line_end();
  }
  throw ProgramEnd{};
}

}  // namespace

StartedConsole::StartedConsole(Platform& platform)
    : console_(std::make_unique<Console>(platform)) {
  start_console(*console_);
}

StartedConsole::~StartedConsole() = default;

void start_console(Console& console) {
  console.input_redirected = !console.platform.input_is_terminal();
  console.screen = TextScreen{};
  console.output_redirected = !console.platform.output_is_terminal();
  set_arithmetic_settings();
}

void ring_bell(Console& console) {
  if (console.output_redirected) {
    console.platform.write_output("\a");
    return;
  }
  console.platform.show(console.screen);
  console.platform.bell();
}

void raise_run_time_error(Console& console, RunTimeError error, ErrorPlace place) {
  set_arithmetic_settings();
  Teletype teletype(console);
  teletype.line_end();
  teletype.write(error_message(error.code));
  teletype.write(" in module ");
  teletype.write(module_name);
  teletype.write(" at address ");
  teletype.write(hex4(place.segment) + ":" + hex4(place.offset));
  teletype.line_end();
  close_after_stop(console, teletype);
}

void stop_on_break(Console& console) {
  console.platform.discard_typeahead();
  Teletype teletype(console);
  teletype.write("*Break*");
  close_after_stop(console, teletype);
}

void end_program(Console&) { throw ProgramEnd{}; }

void finish_run(Console& console) { console.platform.finish(console.screen); }

Single store_single(Console& console, const Extended& value, ErrorPlace place) {
  const std::optional<Single> rounded = round_to_single(value);
  if (!rounded) raise_run_time_error(console, RunTimeError{overflow_error}, place);
  return *rounded;
}

void screen_pause(Console& console, Single steps, int delay_ms) {
  console.platform.show(console.screen);
  // volatile: the count is the pause itself, so the compiler must not drop it.
  volatile Single counter = 1.0f;
  while (counter <= steps) counter = counter + 1.0f;
  if (delay_ms > 0) console.platform.delay(delay_ms);
}

}  // namespace plaxen
