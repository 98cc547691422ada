// The line editor's keys at the first prompt, shared by the end-to-end tests in a terminal
// and, exported as JSON (export_scenarios.cpp), the browser tests: keys by name, each test
// sending them as its keyboard does, and what the entry rows show once they are carried
// out. Plain data, no console types.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace plaxen::scenarios {

// The first prompt, "a ? ", stands at column 1 of row 5; its text starts in column 5.
inline constexpr int entry_row = 5;
inline constexpr const char* entry_prompt = "a ? ";

// Keys to press: a key by its name ("Home", "Ctrl-R", "Ctrl-Left", ...) or text typed as it
// stands.
struct Keys {
  std::string text;
  bool named;
};
inline Keys key(std::string name) { return {std::move(name), true}; }
inline Keys typed(std::string text) { return {std::move(text), false}; }

// What rows 5 and 6 show while the line waits for a key, the cursor's place, and its shape:
// the lower half of the cell in insert mode, an underline in overwrite mode.
struct Entry {
  std::string first_row;  // with the prompt
  std::string second_row;
  int cursor_row;
  int cursor_column;
  bool insert;
};

struct EditStep {
  Keys keys;
  Entry shown;
};

// Typed characters overwrite, or with Insert go in before the rest; typing, Backspace,
// Tab and Delete keep the mode; Left, Ctrl-J (Ctrl-Enter) and End switch it off. Each
// step's result differs from the one before, so that no wait is met before its keys.
inline std::vector<EditStep> insert_and_overwrite_steps() {
  const std::string p = entry_prompt;
  return {
      {typed("12345"), {p + "12345", "", 5, 10, false}},
      {key("Home"), {p + "12345", "", 5, 5, false}},
      {typed("9"), {p + "92345", "", 5, 6, false}},
      {key("Insert"), {p + "92345", "", 5, 6, true}},
      {typed("87"), {p + "9872345", "", 5, 8, true}},
      {key("Backspace"), {p + "982345", "", 5, 7, true}},
      // Six blanks from cursor index 2 to the tab stop at 8.
      {key("Tab"), {p + "98      2345", "", 5, 13, true}},
      {key("Delete"), {p + "98      345", "", 5, 13, true}},
      {key("Left"), {p + "98      345", "", 5, 12, false}},
      {typed("x"), {p + "98     x345", "", 5, 13, false}},
      {key("Ctrl-R"), {p + "98     x345", "", 5, 13, true}},
      {key("Ctrl-J"), {p + "98     x345", "", 5, 13, false}},
      {key("Ctrl-R"), {p + "98     x345", "", 5, 13, true}},
      {key("End"), {p + "98     x345", "", 5, 16, false}},
  };
}

// Every editing key, each of its names, from the text "12 45" with the cursor on the blank
// (column 7) in insert mode: the text after the key, the cursor's column, whether insert
// mode is still on, and the bells it rang. The keys that end the line (Enter, Ctrl-C) and
// Ctrl-T (the key line on row 25) have tests of their own.
struct KeyEffect {
  std::vector<const char*> names;
  std::string text;
  int column;
  bool insert;
  int bells;
};

// Brings the line to the start of every KeyEffect: "12 45", the cursor on the blank, insert.
inline std::vector<Keys> key_effect_start() {
  return {key("Ctrl-U"), typed("12 45"), key("Left"), key("Left"), key("Left"), key("Insert")};
}

inline std::vector<KeyEffect> editing_keys() {
  return {
      {{"Ctrl-B", "Ctrl-Left"}, "12 45", 5, false, 0},   // word left
      {{"Ctrl-E", "Ctrl-End"}, "12", 7, false, 0},       // erase to the end
      {{"Ctrl-F", "Ctrl-Right"}, "12 45", 8, false, 0},  // word right
      {{"Backspace", "Ctrl-H"}, "1 45", 6, true, 0},
      {{"Tab", "Ctrl-I"}, "12       45", 13, true, 0},  // six blanks up to index 8
      {{"Ctrl-Enter", "Ctrl-J"}, "12 45", 7, false, 0},
      {{"Home", "Ctrl-K"}, "12 45", 5, false, 0},
      {{"End", "Ctrl-N"}, "12 45", 10, false, 0},
      {{"Insert", "Ctrl-R"}, "12 45", 7, false, 0},
      {{"Esc", "Ctrl-U"}, "", 5, false, 0},
      {{"Right", "Ctrl-\\"}, "12 45", 8, false, 0},
      {{"Left", "Ctrl-]"}, "12 45", 6, false, 0},
      {{"Delete"}, "1245", 7, true, 0},
      // Keys that only ring the bell.
      {{"Ctrl-G", "Ctrl-L", "Ctrl-Home", "Ctrl-PgDn", "Up", "Ctrl-^", "Down", "Ctrl-_"},
       "12 45",
       7,
       true,
       1},
  };
}

}  // namespace plaxen::scenarios
