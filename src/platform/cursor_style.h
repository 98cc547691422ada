// The cursor's shape on a terminal: the sequences that set the two shapes of the line
// editor and the one that gives the user's own style back at the end, and the terminal's
// answers to the question at start which style it has. Pure: bytes in, bytes out.
#pragma once

#include <cstddef>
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
// knows it answers with its cursor style, then DA1 (CSI c), which every terminal answers.
// The second answer comes after the first, so once it is in, nothing more will come.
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

// Picks the terminal's answers to `cursor_style_query` out of the bytes read from the
// keyboard while they are awaited; every other byte is a key and passes through in order.
class QueryAnswers {
 public:
  // The keys among `bytes`. With `hold`, a possible start of an answer at the end is held
  // back until the bytes after it show what it is; without, only whole answers are taken
  // out (for answers that come late, while a lone Esc must reach the key decoder at once).
  std::string take(std::string_view bytes, bool hold = true);
  // Whether the DA1 answer has come: the terminal has said all it will.
  bool complete() const { return complete_; }
  // The DECSCUSR parameter the terminal reported, if it did.
  const std::optional<std::string>& reported_style() const { return reported_style_; }
  // The bytes held back, as keys: the wait for the rest of an answer is over.
  std::string release_held();

 private:
  enum class Match { none, incomplete, style_report, attributes };
  struct Found {
    Match match = Match::none;
    std::size_t length = 0;
    std::optional<std::string> style = std::nullopt;
  };
  static Found match_at(std::string_view bytes);

  std::string held_{};
  bool complete_ = false;
  std::optional<std::string> reported_style_;
};

}  // namespace plaxen
