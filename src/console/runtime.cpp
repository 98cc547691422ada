// How a run starts and ends: the start of the console, which chooses its output and its
// input policy, the run-time stop with its report, the break stop and the orderly end.
#include "console/console_state.h"
#include "console/output.h"

namespace plaxen {
namespace {

// The pause before the closing key wait: a bare count of 200 x 1000 steps.
constexpr Single closing_pause_steps = 200000.0f;

char hex_digit(unsigned value) { return "0123456789ABCDEF"[value & 15]; }

std::string hex4(std::uint16_t value) {
  return {hex_digit(value >> 12u), hex_digit(value >> 8u), hex_digit(value >> 4u),
          hex_digit(value)};
}

// The closing steps of the two stops: the key wait when both streams are the terminal,
// then the end.
[[noreturn]] void close_after_stop(Console& console) {
  Output& output = *console.output;
  if (console.policy.closing_key_wait) {
    output.report_line_end();
    output.report("Hit any key to return to system");
    screen_pause(console, closing_pause_steps, 0);
    console.platform.discard_typeahead();
    console.platform.read_key();
    output.report_line_end();
  } else {
    output.end_report();
  }
  throw ProgramEnd{};
}

// The policy for the keyboard or a redirected standard input, and the screen or a byte
// stream as the output, which may be the keyboard's own terminal, unable to place its
// cursor (`plain_terminal`); `plain_keyboard`: the keys come from such a terminal.
InputPolicy input_policy(bool keyboard, bool screen, bool plain_terminal, bool plain_keyboard) {
  InputPolicy policy;
  policy.translate = keyboard ? translate_key : translate_input_byte;
  policy.put_when_idle = keyboard;
  if (!screen)
    policy.echo = !keyboard ? Echo::none : plain_terminal ? Echo::in_stream : Echo::on_screen;
  policy.lf_is_enter = plain_keyboard;
  policy.closing_key_wait = keyboard && screen;
  return policy;
}

}  // namespace

StartedConsole::StartedConsole(Platform& platform) : console_(std::make_unique<Console>(platform)) {
  start_console(*console_);
}

StartedConsole::~StartedConsole() = default;

void start_console(Console& console) {
  const bool keyboard = console.platform.input_is_terminal();
  const bool screen = console.platform.output_is_terminal();
  const bool plain_terminal = console.platform.output_is_plain_terminal();
  console.screen = TextScreen{};
  console.output = screen ? screen_output(console) : stream_output(console, plain_terminal);
  console.policy =
      input_policy(keyboard, screen, plain_terminal, console.platform.input_is_plain_terminal());
  set_arithmetic_settings();
}

void ring_bell(Console& console) { console.output->bell(); }

void raise_run_time_error(Console& console, RunTimeError error, ErrorPlace place) {
  set_arithmetic_settings();
  Output& output = *console.output;
  output.start_report();
  output.report_line_end();
  output.report(error_message(error.code));
  output.report(" in module ");
  output.report(module_name);
  output.report(" at address ");
  output.report(hex4(place.segment) + ":" + hex4(place.offset));
  output.report_line_end();
  close_after_stop(console);
}

void stop_on_break(Console& console) {
  console.platform.discard_typeahead();
  console.output->start_report();
  console.output->report("*Break*");
  close_after_stop(console);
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
  // volatile: the count is the pause itself, so the compiler must not drop it. Whole values
  // below 2^24: exact in Single and in any wider evaluation precision.
  volatile Single counter = 1.0f;
  while (counter <= steps) counter = counter + 1.0f;
  if (delay_ms > 0) console.platform.delay(delay_ms);
}

}  // namespace plaxen
