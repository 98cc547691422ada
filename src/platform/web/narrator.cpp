#include "platform/web/narrator.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace plaxen::web {
namespace {

constexpr std::uint8_t enter_code = 13;
constexpr std::uint8_t break_code = 3;

// What can be seen of a row: each glyph as its character, a blank cell or one drawn in
// its background colour as a blank; no trailing blanks.
std::string seen_text(const TextScreen& screen, int row) {
  std::string text;
  std::size_t kept = 0;
  for (int column = 1; column <= screen_columns; ++column) {
    const Cell& cell = screen.at(row, column);
    const bool hidden = (cell.attribute & 15) == ((cell.attribute >> 4) & 7);
    if (hidden || cp437::is_blank(cell.code)) {
      text += ' ';
    } else {
      text += cp437::utf8(cell.code);
      kept = text.size();
    }
  }
  text.resize(kept);
  return text;
}

std::string_view without_leading_blanks(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// Rows 1 to `bottom` of `rows` moved up `count` rows; those that come in are unheard.
void move_up(std::array<std::string, screen_rows>& rows, std::size_t bottom, std::uint32_t count) {
  const std::size_t shift = std::min<std::size_t>(count, bottom);
  for (std::size_t row = 0; row < bottom; ++row) {
    rows[row] = row + shift < bottom ? std::move(rows[row + shift]) : std::string{};
  }
}

}  // namespace

void Narrator::key_read(const Key& key) {
  const bool ends_entry =
      key.kind == Key::Kind::character && (key.code == enter_code || key.code == break_code);
  typing_ = !ends_entry;
}

std::vector<std::string> Narrator::waiting() {
  follow_scrolls();
  if (typing_) return {};
  return tell();
}

std::vector<std::string> Narrator::ended(const TextScreen& screen) {
  screen_ = screen;
  follow_scrolls();
  return tell();
}

// The print window scrolls within a frame before the whole screen does: only a stop's
// report, the last thing a run writes, scrolls the whole screen.
void Narrator::follow_scrolls() {
  const std::uint32_t window = screen_.window_scrolls - window_scrolls_;
  const std::uint32_t whole = screen_.screen_scrolls - screen_scrolls_;
  move_up(heard_, window_bottom, window);
  move_up(heard_, screen_rows, whole);
  const std::uint32_t moved = (listened_row_ <= window_bottom ? window : 0) + whole;
  listened_row_ = static_cast<int>(std::max<std::int64_t>(1, listened_row_ - std::int64_t{moved}));
  window_scrolls_ = screen_.window_scrolls;
  screen_scrolls_ = screen_.screen_scrolls;
}

// Each row that differs from what was heard of it: what was added to the end of the heard
// text (a typed entry after its prompt), or else the whole row. The program writes on from
// its cursor and jumps back up only to place a line (the farewell): the rows from the one
// the cursor stood on at the last telling come first, then those above it.
std::vector<std::string> Narrator::tell() {
  std::vector<std::string> told;
  for (int step = 0; step < screen_rows; ++step) {
    const int row = (listened_row_ - 1 + step) % screen_rows + 1;
    std::string now = seen_text(screen_, row);
    std::string& heard = heard_[static_cast<std::size_t>(row - 1)];
    if (now == heard) continue;
    std::string_view news = now;
    if (!heard.empty() && news.starts_with(heard)) news.remove_prefix(heard.size());
    news = without_leading_blanks(news);
    if (!news.empty()) told.emplace_back(news);
    heard = std::move(now);
  }
  listened_row_ = screen_.cursor_row;
  return told;
}

}  // namespace plaxen::web
