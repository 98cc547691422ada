// The console: the 80x25 colour text screen, its printing operations, number entry and
// the ways a run ends. Every operation is a plain function over the one `Console` state;
// the display, keyboard and streams are reached only through `Platform` (platform.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "number/extended.h"
#include "screen/platform.h"
#include "screen/screen.h"

namespace plaxen {

// A text of code page 437 character codes, one byte each.
using Text = std::string;

// Run-time errors: a 16-bit code with its message.
struct RunTimeError {
  std::uint16_t code;
};
inline constexpr std::uint16_t illegal_function_call = 5;
inline constexpr std::uint16_t overflow_error = 6;
inline constexpr std::uint16_t division_by_zero = 11;
inline constexpr std::uint16_t type_mismatch = 13;
inline constexpr std::uint16_t input_past_end = 62;

// The message of a code; "Unprintable error" for a code without one.
std::string_view error_message(std::uint16_t code);

// The module field of error reports, 8 characters.
inline constexpr std::string_view module_name = "PLAXEN  ";

// The place of a failing operation, shown in reports as "SSSS:OOOO".
struct ErrorPlace {
  std::uint16_t segment;
  std::uint16_t offset;
};

// Thrown by the three ways of ending once their closing steps are done, and at once when
// a redirected standard output's reader has gone; `main` catches it and runs the
// end-of-run handling. Nothing else catches it.
struct ProgramEnd {};

// The one console of a run. Its state is the console's own (console/console_state.h):
// the solver and `main` hold it only by reference and reach it through the operations
// below.
struct Console;

// Owns a console on `platform`, started (see start_console).
class StartedConsole {
 public:
  explicit StartedConsole(Platform& platform);
  ~StartedConsole();
  StartedConsole(const StartedConsole&) = delete;
  StartedConsole& operator=(const StartedConsole&) = delete;
  StartedConsole(StartedConsole&&) = delete;
  StartedConsole& operator=(StartedConsole&&) = delete;

  Console& console() { return *console_; }

 private:
  std::unique_ptr<Console> console_;
};

enum class Ending { stay, line_end };

// Start: from the platform's answers, once, the output (the screen, or the redirected byte
// stream) and the input policy (the keys' translation, the echo, the closing key wait);
// the arithmetic settings; the screen at row 1, column 1.
void start_console(Console& console);

// --- Printing --------------------------------------------------------------------------
void clear_screen(Console& console);
void set_foreground(Console& console, int colour);   // 0-31, else error 5
void locate(Console& console, int row, int column);  // 1-25, 1-80, else error 5
void print_text(Console& console, std::string_view text, Ending ending);
void print_number(Console& console, Single value, Ending ending);
Text char_string(Console& console, int code);  // 0-255, else error 5

// --- Number entry ----------------------------------------------------------------------
// The run-time error of a rejected entry: overflow_error or type_mismatch.
std::uint16_t entry_error(NumberError error);
// Prompt, "? ", one edited line, conversion; retries until the line is one valid number.
Single input_number(Console& console, std::string_view prompt);
// Reads one line with the line editor; returns its text when Enter ends it.
Text edit_line(Console& console);
void ring_bell(Console& console);

// --- Arithmetic --------------------------------------------------------------------------
// The arithmetic settings: round to nearest with ties to even, flags clear.
void set_arithmetic_settings();

// --- Ends of a run -----------------------------------------------------------------------
[[noreturn]] void raise_run_time_error(Console& console, RunTimeError error, ErrorPlace place);
[[noreturn]] void stop_on_break(Console& console);
[[noreturn]] void end_program(Console& console);
// The end-of-run handling shared by all ways out: the last frame with the cursor shown.
void finish_run(Console& console);

// Rounds an extended result to a Single for storing; error 6 when it does not fit.
Single store_single(Console& console, const Extended& value, ErrorPlace place);

// A pause the screen is seen through: the frame shown, a bare count of `steps` additions
// of Single 1.0 (which the compiler may not drop), then a fixed delay of `delay_ms` where a
// display shows the screen.
void screen_pause(Console& console, Single steps, int delay_ms);

}  // namespace plaxen
