// The line editor in a real terminal: the editing keys as terminals send them, the cursor
// shape of each mode, word moves and Esc over a line of two rows, the echo of a paste,
// and the keys that only ring the bell or do nothing.
#include <iostream>
#include <map>
#include <optional>

#include "editing.h"
#include "plaxen_run.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

// Keys as xterm sends them in its normal cursor mode, unless named otherwise.
constexpr std::string_view up = "\x1b[A";
constexpr std::string_view left = "\x1b[D";
constexpr std::string_view home = "\x1b[H";
constexpr std::string_view end = "\x1b[F";
constexpr std::string_view delete_key = "\x1b[3~";
constexpr std::string_view ctrl_left = "\x1b[1;5D";
constexpr std::string_view ctrl_right = "\x1b[1;5C";
constexpr std::string_view f5 = "\x1b[15~";
constexpr std::string_view escape = "\x1b";
constexpr std::string_view tab = "\t";
constexpr std::string_view ctrl_b = "\x02";
constexpr std::string_view ctrl_f = "\x06";
constexpr std::string_view ctrl_t = "\x14";

using scenarios::entry_row;
constexpr std::string_view prompt = scenarios::entry_prompt;

// What the entry rows show while the line waits for a key.
struct Shown {
  std::string first_row;  // row 5, with the prompt
  std::string second_row;
  int cursor_row = entry_row;
  int cursor_column = 5;
  CursorShape shape = CursorShape::underline;
};

std::string describe_shown(const Shown& shown) {
  return "row 5 \"" + shown.first_row + "\", row 6 \"" + shown.second_row + "\", a " +
         std::string(shape_name(shown.shape)) + " cursor at row " +
         std::to_string(shown.cursor_row) + ", column " + std::to_string(shown.cursor_column);
}

testing::AssertionResult wait_for(PlaxenRun& run, const Shown& shown) {
  return run.wait_until(
      [&](const Emulator& s) {
        return s.row_text(entry_row) == shown.first_row &&
               s.row_text(entry_row + 1) == shown.second_row &&
               s.cursor_row() == shown.cursor_row && s.cursor_column() == shown.cursor_column &&
               s.cursor_visible() && s.cursor_shape() == shown.shape;
      },
      describe_shown(shown));
}

// One key (or a few) and what the entry rows show once it has been carried out. Each
// step's result differs from the one before, so that no wait is met before its keys.
struct Step {
  std::string_view keys;
  Shown shown;
};

void run_steps(PlaxenRun& run, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    run.send(step.keys);
    ASSERT_TRUE(wait_for(run, step.shown));
  }
}

constexpr CursorShape underline = CursorShape::underline;
constexpr CursorShape block = CursorShape::block;

// The shared tables' keys as xterm sends them; Ctrl-Enter has no bytes of its own there.
std::optional<std::string> terminal_bytes(const std::string& name) {
  static const std::map<std::string, std::string_view, std::less<>> keys = {
      {"Backspace", backspace},
      {"Tab", tab},
      {"Esc", escape},
      {"Insert", insert_key},
      {"Delete", delete_key},
      {"Home", home},
      {"End", end},
      {"Left", left},
      {"Right", "\x1b[C"},
      {"Up", up},
      {"Down", "\x1b[B"},
      {"Ctrl-Left", ctrl_left},
      {"Ctrl-Right", ctrl_right},
      {"Ctrl-Home", "\x1b[1;5H"},
      {"Ctrl-End", "\x1b[1;5F"},
      {"Ctrl-PgDn", "\x1b[6;5~"}};
  if (const auto found = keys.find(name); found != keys.end()) return std::string(found->second);
  // Ctrl with a letter, @, [, backslash, ], ^ or _: the control character of that code.
  if (name.size() == 6 && name.starts_with("Ctrl-") && name[5] >= '@' && name[5] <= '_') {
    return std::string(1, static_cast<char>(name[5] - '@'));
  }
  return std::nullopt;
}

std::string terminal_bytes(const scenarios::Keys& keys) {
  if (!keys.named) return keys.text;
  const std::optional<std::string> bytes = terminal_bytes(keys.text);
  if (!bytes) ADD_FAILURE() << "no terminal bytes for the key " << keys.text;
  return bytes.value_or("");
}

Shown shown_of(const scenarios::Entry& entry) {
  return {entry.first_row, entry.second_row, entry.cursor_row, entry.cursor_column,
          entry.insert ? block : underline};
}

// The shared table of typing and editing keys in overwrite and insert mode, with the cursor
// shape of each mode at each wait.
TEST(Editing, InsertAndOverwriteWithTheirCursorShapes) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(entry_row, "a "));
  for (const scenarios::EditStep& step : scenarios::insert_and_overwrite_steps()) {
    run.send(terminal_bytes(step.keys));
    ASSERT_TRUE(wait_for(run, shown_of(step.shown)));
  }
}

// Every editing key under each of its names, from the same start: its text, cursor, mode
// and bells. Ctrl-Enter is left to the other backends, as a terminal sends it as Enter.
TEST(Editing, EveryEditingKeyUnderEachName) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(entry_row, "a "));
  const Shown start{std::string(prompt) + "12 45", "", 5, 7, block};
  for (const scenarios::KeyEffect& effect : scenarios::editing_keys()) {
    for (const char* name : effect.names) {
      const std::optional<std::string> bytes = terminal_bytes(name);
      if (!bytes) continue;
      SCOPED_TRACE(name);
      for (const scenarios::Keys& keys : scenarios::key_effect_start()) {
        run.send(terminal_bytes(keys));
      }
      ASSERT_TRUE(wait_for(run, start));
      const int bells_before = run.screen().bells();
      run.send(*bytes);
      const std::string text = std::string(prompt) + effect.text;
      EXPECT_TRUE(wait_for(run, {text.substr(0, text.find_last_not_of(' ') + 1), "", 5,
                                 effect.column, effect.insert ? block : underline}));
      EXPECT_TRUE(run.wait_until(
          [&](const Emulator& s) { return s.bells() - bells_before == effect.bells; },
          std::to_string(effect.bells) + " bells"));
    }
  }
}

// A line of 83 characters over rows 5 and 6: seventy 1s, a blank, ten 2s that cross the
// row boundary (columns 76-80 of row 5, 1-5 of row 6), a blank and a 3.
const std::string two_row_line = std::string(70, '1') + " " + std::string(10, '2') + " 3";
const std::string two_row_first = std::string(prompt) + std::string(70, '1') + " 22222";
const std::string two_row_second = "22222 3";

testing::AssertionResult type_two_row_line(PlaxenRun& run) {
  testing::AssertionResult ready = run.wait_for_prompt(entry_row, "a ");
  if (!ready) return ready;
  run.send(two_row_line);
  return wait_for(run, {two_row_first, two_row_second, 6, 8, underline});
}

// Word left stops at the start of each word, word right at the start of the next one or
// at the end, over the row boundary in both directions; the text stays as it is, and a
// character typed after the moves lands where the cursor shows.
TEST(Editing, WordMovesAcrossTwoRows) {
  PlaxenRun run;
  ASSERT_TRUE(type_two_row_line(run));
  const auto at = [](int row, int column) {
    return Shown{two_row_first, two_row_second, row, column, underline};
  };
  run_steps(run, {
                     {ctrl_left, at(6, 7)},  // on the 3
                     {ctrl_b, at(5, 76)},    // on the first 2, the word that crosses
                     {ctrl_left, at(5, 5)},  // the start of the text
                     {ctrl_right, at(5, 76)},
                     {ctrl_f, at(6, 7)},
                     {ctrl_right, at(6, 8)},  // the end of the text
                     {ctrl_b, at(6, 7)},
                     {"4", {two_row_first, "22222 4", 6, 8, underline}},
                 });
}

// Esc on a line of two rows blanks the text cells of both rows and leaves the cursor
// right after the prompt. A lone Esc counts once no further byte has come for a moment;
// the line is empty then, and no bell rang for an Alt key.
TEST(Editing, EscapeErasesALineOfTwoRows) {
  PlaxenRun run;
  ASSERT_TRUE(type_two_row_line(run));
  run.send(escape);
  ASSERT_TRUE(wait_for(run, {"a ?", "", 5, 5, underline}));
  run.send("7");
  ASSERT_TRUE(wait_for(run, {"a ? 7", "", 5, 6, underline}));
  EXPECT_EQ(run.screen().bells(), 0);
}

// Forty characters pasted (one write) in insert mode before a 30-character tail are shown
// by one frame: the terminal receives the 40 characters and the tail once, with a cursor
// move or two. Drawn character by character, every character would move the tail again,
// some 30 bytes each, more than a thousand bytes in all.
TEST(Editing, PasteIsShownByOneRedraw) {
  const std::string tail = "123456789012345678901234567890";
  const std::string paste = "9876543210987654321098765432109876543210";
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(entry_row, "a "));
  run.send(tail + std::string(home) + std::string(insert_key));
  ASSERT_TRUE(wait_for(run, {std::string(prompt) + tail, "", 5, 5, block}));
  ASSERT_TRUE(run.wait_until_blocked());
  const std::size_t before = run.bytes_received();

  run.send(paste);
  ASSERT_TRUE(wait_for(run, {std::string(prompt) + paste + tail, "", 5, 45, block}));
  ASSERT_TRUE(run.wait_until_blocked());
  const std::size_t bytes = run.bytes_received() - before;
  std::cout << "bytes received for a 40-character paste before a 30-character tail: " << bytes
            << "\n";
  // Up to three frames, should the terminal hand the paste over in parts.
  constexpr std::size_t frame_overhead = 10;
  EXPECT_LE(bytes, paste.size() + 3 * (tail.size() + frame_overhead));
}

// Keys that only ring the bell, and function keys that do nothing, leave the line, its
// cursor and its mode alone. After each key Ctrl-T switches the key line on row 25 over,
// so that a key with no effect of its own is known to have been carried out.
TEST(Editing, BellKeysAndFunctionKeysChangeNothing) {
  struct Quiet {
    const char* name;
    std::string_view keys;
    int bells;
  };
  const std::vector<Quiet> keys = {
      // The bell only.
      {"Up", up, 1},
      {"Down", "\x1b[B", 1},
      {"PgUp", "\x1b[5~", 1},
      {"Ctrl-Home", "\x1b[1;5H", 1},
      {"Ctrl-L", "\x0c", 1},
      {"Ctrl-PgDn", "\x1b[6;5~", 1},
      {"Alt-A as Esc and a",
       "\x1b"
       "a",
       1},
      {"Ctrl-2 as the null byte", std::string_view("\0", 1), 1},
      // Nothing at all.
      {"F5", f5, 0},
      {"F1 as SS3 P", "\x1bOP", 0},
      {"F12", "\x1b[24~", 0},
      // The key of code 253, ² on a French keyboard, which a UTF-8 terminal sends as text.
      {"\u00b2 in UTF-8", "\xc2\xb2", 0},
  };
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(entry_row, "a "));
  run.send("12" + std::string(home) + std::string(insert_key));
  const Shown waiting{std::string(prompt) + "12", "", 5, 5, block};
  ASSERT_TRUE(wait_for(run, waiting));
  bool key_line_on = false;
  for (const Quiet& key : keys) {
    SCOPED_TRACE(key.name);
    const int bells_before = run.screen().bells();
    run.send(std::string(key.keys) + std::string(ctrl_t));
    key_line_on = !key_line_on;
    ASSERT_TRUE(
        run.wait_until([&](const Emulator& s) { return s.row_text(25).empty() != key_line_on; },
                       key_line_on ? "the key line on row 25" : "row 25 blank again"));
    EXPECT_EQ(run.screen().bells() - bells_before, key.bells);
    EXPECT_TRUE(wait_for(run, waiting));
  }
  run.send("3");  // still in insert mode
  EXPECT_TRUE(wait_for(run, {std::string(prompt) + "312", "", 5, 6, block}));
}

// Editing keys as other terminal families send them, one of each family, and the control
// keys that a terminal not in raw mode would take for itself, each from the text "12 45"
// with the cursor on the blank (column 7) in overwrite mode. The decoder's own tests hold
// every sequence of every family.
struct FamilyKey {
  const char* name;
  std::string_view keys;
  std::string text;  // after the key
  int column;
  CursorShape shape = underline;
};
// Failure messages show a row by its name.
void PrintTo(const FamilyKey& key, std::ostream* out) { *out << key.name; }

class TerminalFamilies : public testing::TestWithParam<FamilyKey> {};

TEST_P(TerminalFamilies, EditLikeXtermKeys) {
  const FamilyKey& key = GetParam();
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(entry_row, "a "));
  run.send("12 45" + std::string(left) + std::string(left) + std::string(left));
  ASSERT_TRUE(wait_for(run, {std::string(prompt) + "12 45", "", 5, 7, underline}));
  run.send(key.keys);
  EXPECT_TRUE(wait_for(run, {std::string(prompt) + key.text, "", 5, key.column, key.shape}));
  EXPECT_EQ(run.screen().bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalFamilies,
    testing::Values(
        // xterm's application cursor mode: SS3 instead of CSI.
        FamilyKey{"ApplicationLeft", "\x1bOD", "12 45", 6},
        // VT220 numbered keys, as tmux, screen and the Linux console send them.
        FamilyKey{"Vt220Delete", "\x1b[3~", "1245", 7},
        // rxvt: Ctrl-arrows as SS3 a-d.
        FamilyKey{"RxvtCtrlLeft", "\x1bOd", "12 45", 5},
        // Ctrl-backslash (quit) is Right, Ctrl-Z (suspend) an ordinary character, Ctrl-S
        // (stop output) and Ctrl-Q too.
        FamilyKey{"CtrlBackslashIsRight", "\x1c", "12 45", 8},
        FamilyKey{"CtrlZIsACharacter", "\x1a", "12\u219245", 8},
        FamilyKey{"CtrlSAndCtrlQAreCharacters", "\x13\x11", "12\u203c\u25c45", 9}),
    [](const testing::TestParamInfo<FamilyKey>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace e2e
