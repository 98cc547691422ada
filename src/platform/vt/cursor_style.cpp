/*
 * Cuts the style number out of a terminal's reply and builds the cursor sequences that later give
 * it back.
 */
#include "platform/vt/cursor_style.h"

#include <algorithm>

namespace plaxen {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// One or two digits, then " q".
std::optional<std::string> reported_cursor_style(std::string_view setting) {
  // The lower bound matters: all_of accepts an empty range, so a bare " q" would pass as an empty
  // parameter.
  if (setting.size() < 3 || setting.size() > 4 || !setting.ends_with(" q")) return std::nullopt;
  const std::string_view digits = setting.substr(0, setting.size() - 2);
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
  return std::string(digits);
}

bool is_linux_console(std::string_view term) {
  // The hyphen keeps out longer names that merely begin with "linux".
  return term == "linux" || term.starts_with("linux-");
}

CursorSequences cursor_sequences(bool linux_console, const std::optional<std::string>& reported) {
  if (linux_console) return {"\033[?2c", "\033[?4c", "\033[?0c"};
  return {"\033[3 q", "\033[1 q", "\033[" + reported.value_or("0") + " q"};
}

}  // namespace plaxen
