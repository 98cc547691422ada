// Shared by the line editor's tests: keys by name, key sequences written as typed texts,
// and one line typed at a prompt on the in-memory platform, judged cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"
#include "console/line_editor.h"
#include "memory_platform.h"
#include "screen_text.h"

namespace plaxen::line_editor_test {

using Keys = std::vector<Key>;

inline constexpr Key character(std::uint8_t code) { return {Key::Kind::character, code}; }
inline constexpr Key extended(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }

// Extended keys by their PC scan codes.
inline constexpr Key home = extended(0x47);
inline constexpr Key end_key = extended(0x4F);
inline constexpr Key insert_key = extended(0x52);
inline constexpr Key left = extended(0x4B);
inline constexpr Key right = extended(0x4D);
inline constexpr Key delete_key = extended(0x53);
inline constexpr Key ctrl_left = extended(0x73);
inline constexpr Key ctrl_right = extended(0x74);
inline constexpr Key ctrl_end = extended(0x75);
inline constexpr Key up = extended(0x48);
// Character keys.
inline constexpr Key backspace = character(8);
inline constexpr Key tab = character(9);
inline constexpr Key enter = character(13);
inline constexpr Key esc = character(27);
inline constexpr Key ctrl_c = character(3);
inline constexpr Key ctrl_t = character(20);

// A key sequence written as typed texts and single keys.
struct Typing {
  Keys keys;
  Typing(const char* text) : Typing(std::string(text)) {}
  Typing(const std::string& text) {
    for (char c : text) keys.push_back(character(static_cast<std::uint8_t>(c)));
  }
  Typing(Key key) : keys{key} {}
};

inline Keys keys(std::initializer_list<Typing> parts) {
  Keys all;
  for (const Typing& part : parts) all.insert(all.end(), part.keys.begin(), part.keys.end());
  return all;
}

// Distinct characters, so that a misplaced one shows.
inline std::string digits(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

inline constexpr Attribute dot_attribute = 7;
inline constexpr int line_colour = 14;  // the attribute 14 of everything the editor writes

// One line typed at the prompt "a ? " on a screen of dots in colour 7, so that every cell
// the editor writes, blanks included, shows in colour 14.
struct Line {
  testing::MemoryPlatform platform;
  Console console{platform};
  TextScreen before;  // the screen with the prompt, before the line
  int prompt_row;
  std::optional<LineEditor> editor;

  explicit Line(int row = 5, bool input_terminal = true, bool output_terminal = true)
      : prompt_row(row) {
    platform.input_terminal = input_terminal;
    platform.output_terminal = output_terminal;
    start_console(console);
    for (Cell& cell : console.screen.cells) cell = Cell{'.', dot_attribute};
    set_foreground(console, line_colour);
    locate(console, row, 1);
    for (char c : std::string_view("a ? ")) put_char(console, static_cast<std::uint8_t>(c));
    before = console.screen;
  }

  void press(const Keys& keys) {
    for (const Key& key : keys) {
      platform.press(key);
      platform.gap();
    }
  }

  // The keys, each on its own, then Enter: the entered text.
  Text enter_line(const Keys& keys) {
    press(keys);
    press({enter});
    return edit_line(console);
  }

  // The keys, each on its own, into one line that stays open: the frame shown while the
  // editor waits for the next key.
  const TextScreen& frame_after(const Keys& keys) {
    press(keys);
    if (!editor) editor.emplace(console);
    EXPECT_THROW(for (;;) EXPECT_FALSE(editor->step().has_value()), testing::KeysExhausted);
    return platform.shown;
  }

  // Enter on the line left open by frame_after: its text.
  Text finish_line() {
    press({enter});
    for (;;) {
      if (std::optional<Text> text = editor->step()) return *text;
    }
  }

  // The screen before the line with `shown` written from the prompt's end, and the cursor
  // `cursor` positions after the prompt: shown while waiting, or hidden as after Enter.
  TextScreen expected(std::string_view shown, std::size_t cursor, bool waiting = false) const {
    TextScreen screen = before;
    testing::draw_text(screen, prompt_row, 5, shown, line_colour);
    const std::size_t offset = 4 + cursor;
    screen.cursor_row = static_cast<std::uint8_t>(prompt_row + static_cast<int>(offset / 80));
    screen.cursor_column = static_cast<std::uint8_t>(offset % 80 + 1);
    screen.cursor_visible = waiting;
    return screen;
  }
};

}  // namespace plaxen::line_editor_test
