#include "platform/cursor_style.h"

#include <algorithm>
#include <utility>

namespace plaxen {
namespace {

constexpr char escape = '\033';
// An answer longer than this is not one: its bytes are keys. xterm's DA1 answer lists
// a dozen features in some 40 bytes.
constexpr std::size_t longest_answer = 128;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parameter of a DECSCUSR setting as DECRQSS reports it ("2 q"): one or two digits.
std::optional<std::string> decscusr_parameter(std::string_view setting) {
  if (setting.size() < 3 || setting.size() > 4 || !setting.ends_with(" q")) return std::nullopt;
  const std::string_view digits = setting.substr(0, setting.size() - 2);
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
  return std::string(digits);
}

enum class Prefix { differs, partial, whole };

// How `bytes` starts compared with `start`: otherwise, with a part of it, or with all of it.
Prefix compare_start(std::string_view bytes, std::string_view start) {
  const std::size_t shared = std::min(start.size(), bytes.size());
  if (bytes.substr(0, shared) != start.substr(0, shared)) return Prefix::differs;
  return shared < start.size() ? Prefix::partial : Prefix::whole;
}

}  // namespace

bool is_linux_console(std::string_view term) {
  return term == "linux" || term.starts_with("linux-");
}

CursorSequences cursor_sequences(bool linux_console, const std::optional<std::string>& reported) {
  if (linux_console) return {"\033[?2c", "\033[?4c", "\033[?0c"};
  return {"\033[3 q", "\033[1 q", "\033[" + reported.value_or("0") + " q"};
}

// Steps, at an escape byte:
// 1. DECRQSS answer: ESC P, a digit (1 valid; some terminals say 0), "$r", the setting,
//    ST (ESC \). Only a setting of the DECSCUSR form is taken as the style.
// 2. DA1 answer: ESC [ ?, digits and semicolons, "c".
// 3. Anything else, or more than `longest_answer` bytes without an end: not an answer.
QueryAnswers::Found QueryAnswers::match_at(std::string_view bytes) {
  const auto unfinished = [&] {
    return Found{bytes.size() < longest_answer ? Match::incomplete : Match::none};
  };
  if (bytes.size() >= 2 && bytes[1] == 'P') {
    // The validity digit: whichever of the two the terminal sends.
    const char digit = bytes.size() < 3 ? '1' : bytes[2];
    if (digit != '0' && digit != '1') return {Match::none};
    const std::string start = std::string("\033P") + digit + "$r";
    const Prefix prefix = compare_start(bytes, start);
    if (prefix == Prefix::differs) return {Match::none};
    if (prefix == Prefix::partial) return {Match::incomplete};
    const std::size_t end = bytes.find("\033\\", start.size());
    if (end == std::string_view::npos || end + 2 > longest_answer) return unfinished();
    return {Match::style_report, end + 2,
            decscusr_parameter(bytes.substr(start.size(), end - start.size()))};
  }
  const Prefix prefix = compare_start(bytes, "\033[?");
  if (prefix == Prefix::differs) return {Match::none};
  if (prefix == Prefix::partial) return {Match::incomplete};
  for (std::size_t i = 3; i < bytes.size() && i < longest_answer; ++i) {
    if (bytes[i] == 'c') return {Match::attributes, i + 1};
    if (!is_digit(bytes[i]) && bytes[i] != ';') return {Match::none};
  }
  return unfinished();
}

std::string QueryAnswers::take(std::string_view bytes, bool hold) {
  held_ += bytes;
  std::string keys;
  std::size_t i = 0;
  while (i < held_.size()) {
    if (held_[i] != escape || complete_) {
      keys += held_[i++];
      continue;
    }
    const Found found = match_at(std::string_view{held_}.substr(i));
    if (found.match == Match::incomplete && hold) break;
    if (found.match == Match::none || found.match == Match::incomplete) {
      keys += held_[i++];
      continue;
    }
    if (found.match == Match::attributes) complete_ = true;
    if (found.style) reported_style_ = found.style;
    i += found.length;
  }
  held_.erase(0, i);
  return keys;
}

std::string QueryAnswers::release_held() { return std::exchange(held_, {}); }

}  // namespace plaxen
