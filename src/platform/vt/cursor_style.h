// The cursor's shape on a terminal: the sequences that set the two shapes of the line
// editor and the one that gives the user's own style back at the end, the question at
// start which style the terminal has, and the reading of its reply. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plaxen {

struct CursorSequences {
  std::string underline;   // overwrite mode
  std::string half_block;  // insert mode
  std::string given_back;  // the end of the run: the style the terminal had at start
};

// Asked once at start: DECRQSS for DECSCUSR (DCS $ q SP q ST), which a terminal that
// knows it answers with its cursor style, then DA1 (CSI c), which every terminal answers
// after it: once the DA1 reply is in, no other is owed. The key decoder takes the replies
// out of the keyboard's bytes whenever they come.
inline constexpr std::string_view cursor_style_query = "\033P$q q\033\\\033[c";

// Whether `term` (the TERM variable) names the Linux console, which has no DECSCUSR, no
// DECRQSS (it would show the query's bytes), and cursor sizes of its own.
bool is_linux_console(std::string_view term);

// The sequences for a terminal. DECSCUSR: 3 blinking underline, 1 blinking block (the
// nearest to a half block), and at the end the style `reported` (its parameter, such as
// "2" for a steady block) or else 0, the terminal's default. The Linux console: the
// cursor sizes CSI ?2c (underline), CSI ?4c (the lower half, the insert shape exactly)
// and CSI ?0c (its default).
CursorSequences cursor_sequences(bool linux_console, const std::optional<std::string>& reported);

// The DECSCUSR parameter in the setting a DECRQSS reply reports ("2 q": "2"), if the
// setting is of that form.
std::optional<std::string> reported_cursor_style(std::string_view setting);

}  // namespace plaxen
