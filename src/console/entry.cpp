// Number entry: the prompt, one edited line, its conversion, and the retry rule.
#include "console/console_state.h"
#include "console/output.h"

namespace plaxen {

std::uint16_t entry_error(NumberError error) {
  return error == NumberError::overflow ? overflow_error : type_mismatch;
}

Single input_number(Console& console, std::string_view prompt) {
  Output& output = *console.output;
  for (;;) {
    output.write(prompt);
    output.write("? ");
    const Text line = edit_line(console);
    output.line_end();
    // The screen that showed the line beside the stream moves on to the next row as well.
    if (console.policy.echo == Echo::on_screen) next_line(console);
    const ParsedNumber parsed = parse_number(line);
    if (parsed.error != NumberError::none) {
      output.line_end();
      output.write(error_message(entry_error(parsed.error)));
    } else if (parsed.rest.empty()) {
      return parsed.value;
    }
    output.line_end();
    output.write("Redo from start");
    output.line_end();
  }
}

}  // namespace plaxen
