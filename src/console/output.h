// Where the console's output goes, chosen once at start: the screen model (shown through
// the platform's frames) or, when standard output is redirected, a byte stream with a
// column of its own. Printing, number entry, the bell and the stop reports write through
// it; none of them asks again whether output is redirected. What the console does with
// its input (the echo, the closing key wait) is the input policy's (console/input_policy.h).
#pragma once

#include <memory>
#include <string_view>

#include "console/console.h"

namespace plaxen {

class Output {
 public:
  virtual ~Output() = default;

  // Codes of a printed item or of entry's prompts, messages and entered lines, at the
  // current position. On the screen each code is put in as put_char does; as bytes, code 0
  // is left out and codes 10 and 13 become the bytes 13 10.
  virtual void write(std::string_view codes) = 0;
  // The line end of print items and of entry's messages and lines.
  virtual void line_end() = 0;
  // The 1-based column the next code goes to (81 after a code in column 80), which the
  // fit rule judges.
  virtual unsigned column() const = 0;
  // The bell: the frame shown and the platform's bell, or the byte 7.
  virtual void bell() = 0;

  // The stop reports: plain teletype output that starts at the screen cursor, keeps the
  // colours the cells have and scrolls all 25 rows; or the bytes unchanged.
  virtual void start_report() = 0;
  virtual void report(std::string_view text) = 0;
  // Carriage return and line feed; on the screen the cursor follows to the next row,
  // staying within the print window and without scrolling it.
  virtual void report_line_end() = 0;
  // The end of a stop's report that waits for no key. On a terminal that cannot place its
  // cursor a report left within a line gets a line end, so that the shell's prompt starts
  // a line of its own; a redirected output's bytes end where the report left them, and on
  // the screen the end of the run places the terminal's cursor.
  virtual void end_report() = 0;
};

// The two outputs; `terminal`: the byte stream is a terminal that cannot place its cursor.
std::unique_ptr<Output> screen_output(Console& console);
std::unique_ptr<Output> stream_output(Console& console, bool terminal);

}  // namespace plaxen
