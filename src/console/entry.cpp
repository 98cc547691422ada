// Number entry: the prompt, one edited line, its conversion, and the retry rule.
#include "console/console_state.h"

namespace plaxen {
namespace {

// Entry's own output goes to the redirected standard output when there is one.
void entry_write(Console& console, std::string_view codes) {
  if (console.output_redirected) {
    write_redirected(console, codes);
    return;
  }
  for (char code : codes) put_char(console, static_cast<std::uint8_t>(code));
}

// With a redirected standard output and the keyboard as input, the line end after Enter
// is carried out on the screen too, below the echo.
void entry_line_end(Console& console, bool after_enter) {
  if (!console.output_redirected) {
    next_line(console);
    return;
  }
  write_redirected(console, "\r");
  if (after_enter && !console.input_redirected) next_line(console);
}

}  // namespace

Single input_number(Console& console, std::string_view prompt) {
  for (;;) {
    entry_write(console, prompt);
    entry_write(console, "? ");
    const Text line = edit_line(console);
    entry_line_end(console, true);
    const ParsedNumber parsed = parse_number(line);
    if (parsed.error != 0) {
      entry_line_end(console, false);
      entry_write(console, error_message(parsed.error));
    } else if (parsed.rest.empty()) {
      return parsed.value;
    }
    entry_line_end(console, false);
    entry_write(console, "Redo from start");
    entry_line_end(console, false);
  }
}

}  // namespace plaxen
