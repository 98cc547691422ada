// The line editor on the Linux console: the shared tables' keys as the kernel's keymap
// sends them, both cursor shapes read from the VGA card's registers, the keys that only
// ring the bell (counted where the kernel rings it), and code page 437 glyphs typed.
#include <map>
#include <stdexcept>
#include <thread>

#include "console_run.h"
#include "editing.h"

namespace vm {
namespace {

namespace scenarios = plaxen::scenarios;
using scenarios::entry_row;

// The console's cursors as the program sets them: CSI ?2c the underline in overwrite
// mode, CSI ?4c the lower half of the cell in insert mode (of the 16 scan lines of the
// font, the last one is never lit).
constexpr CursorScanLines underline{0x0d, 0x0e, false};
constexpr CursorScanLines lower_half{0x08, 0x0e, false};

// A key of the shared tables as this console sends it: QEMU's name for the key pressed,
// and the table's key whose bytes the console sends for it, where that is another one.
struct ConsoleKey {
  std::string pressed;
  std::string acts_as;
};

// The kernel's built-in keymap sends Ctrl with a cursor key as the key alone, and the
// control characters of Ctrl-^ and Ctrl-_ for Ctrl-6 and Ctrl-minus. Ctrl-Enter sends
// Enter: it is left to the other backends, as in a terminal.
std::optional<ConsoleKey> console_key(const std::string& name) {
  static const std::map<std::string, ConsoleKey, std::less<>> keys = {
      {"Backspace", {"backspace", ""}},
      {"Tab", {"tab", ""}},
      {"Esc", {"esc", ""}},
      {"Insert", {"insert", ""}},
      {"Delete", {"delete", ""}},
      {"Home", {"home", ""}},
      {"End", {"end", ""}},
      {"Left", {"left", ""}},
      {"Right", {"right", ""}},
      {"Up", {"up", ""}},
      {"Down", {"down", ""}},
      {"Ctrl-Left", {"ctrl-left", "Left"}},
      {"Ctrl-Right", {"ctrl-right", "Right"}},
      {"Ctrl-Home", {"ctrl-home", "Home"}},
      {"Ctrl-End", {"ctrl-end", "End"}},
      {"Ctrl-PgDn", {"ctrl-pgdn", ""}},
      {"Ctrl-\\", {"ctrl-backslash", ""}},
      {"Ctrl-]", {"ctrl-bracket_right", ""}},
      {"Ctrl-^", {"ctrl-6", ""}},
      {"Ctrl-_", {"ctrl-minus", ""}}};
  if (const auto found = keys.find(name); found != keys.end()) return found->second;
  if (name.size() == 6 && name.starts_with("Ctrl-") && name[5] >= 'A' && name[5] <= 'Z') {
    return ConsoleKey{"ctrl-" + std::string(1, static_cast<char>(name[5] - 'A' + 'a')), ""};
  }
  return std::nullopt;
}

void press(ConsoleMachine& machine, const scenarios::Keys& keys) {
  if (!keys.named) return type(machine, keys.text);
  const std::optional<ConsoleKey> key = console_key(keys.text);
  ASSERT_TRUE(key) << "no console key for " << keys.text;
  machine.press(key->pressed);
}

// Rows 5 and 6 and the cursor as `entry` says, then the cursor's scan lines of its mode.
testing::AssertionResult wait_for(ConsoleMachine& machine, const scenarios::Entry& entry) {
  testing::AssertionResult shown = wait_until(
      machine,
      [&](const ConsoleScreen& s) {
        return s.row_text(entry_row) == entry.first_row &&
               s.row_text(entry_row + 1) == entry.second_row &&
               s.cursor_row() == entry.cursor_row && s.cursor_column() == entry.cursor_column;
      },
      "row 5 \"" + entry.first_row + "\", the cursor at column " +
          std::to_string(entry.cursor_column));
  if (!shown) return shown;
  const CursorScanLines expected = entry.insert ? lower_half : underline;
  std::optional<CursorScanLines> lines;
  for (int reading = 0; reading < 100 && lines != expected; ++reading) {
    if (reading > 0) std::this_thread::sleep_for(50ms);
    lines = machine.cursor_scan_lines();
  }
  if (lines == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the cursor has " << (lines ? describe(*lines) : "no scan lines read") << ", expected "
         << describe(expected);
}

// The bells since the run started reach `count` (a bell may come after the key's frame).
testing::AssertionResult wait_for_bells(ConsoleMachine& machine, int count) {
  int bells = machine.bells();
  for (int reading = 0; reading < 100 && bells < count; ++reading) {
    std::this_thread::sleep_for(50ms);
    bells = machine.bells();
  }
  if (bells == count) return testing::AssertionSuccess();
  return testing::AssertionFailure() << bells << " bells, expected " << count;
}

// The shared table of typing and editing keys in overwrite and insert mode, with the
// cursor's scan lines of each mode at each step.
TEST_F(ConsoleTest, InsertAndOverwriteWithTheirCursorShapes) {
  ASSERT_TRUE(wait_for_prompt(machine_, entry_row, "a "));
  ASSERT_EQ(machine_.cursor_scan_lines(), underline);
  for (const scenarios::EditStep& step : scenarios::insert_and_overwrite_steps()) {
    SCOPED_TRACE(step.keys.text);
    press(machine_, step.keys);
    ASSERT_TRUE(wait_for(machine_, step.shown));
  }
}

const scenarios::KeyEffect& effect_of(const std::vector<scenarios::KeyEffect>& effects,
                                      const std::string& name) {
  for (const scenarios::KeyEffect& effect : effects) {
    for (const char* each : effect.names) {
      if (each == name) return effect;
    }
  }
  throw std::logic_error("no key " + name + " in the table");
}

// Every editing key under each of its names, from the same start: its text, cursor, mode
// and bells; a key the console sends as another one has that one's effect.
TEST_F(ConsoleTest, EveryEditingKeyAsThisConsoleSendsIt) {
  ASSERT_TRUE(wait_for_prompt(machine_, entry_row, "a "));
  const std::string prompt = scenarios::entry_prompt;
  const std::vector<scenarios::KeyEffect> effects = scenarios::editing_keys();
  int bells = 0;
  for (const scenarios::KeyEffect& table_effect : effects) {
    for (const char* name : table_effect.names) {
      const std::optional<ConsoleKey> key = console_key(name);
      if (!key) continue;
      SCOPED_TRACE(name);
      for (const scenarios::Keys& keys : scenarios::key_effect_start()) press(machine_, keys);
      ASSERT_TRUE(wait_for(machine_, {prompt + "12 45", "", entry_row, 7, true}));
      const scenarios::KeyEffect& effect =
          key->acts_as.empty() ? table_effect : effect_of(effects, key->acts_as);
      machine_.press(key->pressed);
      std::string text = prompt + effect.text;
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_TRUE(wait_for(machine_, {text, "", entry_row, effect.column, effect.insert}));
      bells += effect.bells;
      EXPECT_TRUE(wait_for_bells(machine_, bells));
    }
  }
}

// F1-F12, and Shift-F1, Shift-F2 and Ctrl with an F key, which the keymap sends as F11,
// F12 and the key alone, do nothing, nor does the keypad's 5 without Num Lock. Shift-F3 to
// Shift-F10 (sent as F13-F20) and Alt with a letter, a digit, minus or Tab (Esc, then the
// key; Esc Tab is the linux entry's Shift-Tab) only ring the bell. Shift-Tab is Tab.
TEST_F(ConsoleTest, FunctionKeysDoNothingAltKeysRing) {
  ASSERT_TRUE(wait_for_prompt(machine_, entry_row, "a "));
  const std::string prompt = scenarios::entry_prompt;
  type(machine_, "12");
  for (const char* key :
       {"f1", "f5", "f6", "f10", "f12", "shift-f1", "shift-f2", "ctrl-f1", "kp_5"}) {
    machine_.press(key);
  }
  type(machine_, "3");
  ASSERT_TRUE(wait_for(machine_, {prompt + "123", "", entry_row, 8, false}));
  EXPECT_EQ(machine_.bells(), 0);
  int bells = 0;
  for (const char* key :
       {"shift-f3", "shift-f10", "alt-x", "alt-p", "alt-1", "alt-minus", "alt-tab"}) {
    SCOPED_TRACE(key);
    machine_.press(key);
    EXPECT_TRUE(wait_for_bells(machine_, ++bells));
  }
  machine_.press("shift-tab");
  type(machine_, "4");
  EXPECT_TRUE(wait_for(machine_, {prompt + "123     4", "", entry_row, 14, false}));
}

// Ctrl-T switches the key line on row 25 on (the numbers 1 to 10 eight columns apart, in
// the prompt's colour) and off again; the line and its cursor stay as they were.
TEST_F(ConsoleTest, CtrlTSwitchesTheKeyLine) {
  ASSERT_TRUE(wait_for_prompt(machine_, entry_row, "a "));
  std::string key_line;
  for (int key = 1; key <= 10; ++key) {
    std::string field = std::to_string(key);
    field.resize(8, ' ');
    key_line += field;
  }
  key_line.erase(key_line.find_last_not_of(' ') + 1);
  type(machine_, "5");
  for (const bool on : {true, false}) {
    machine_.press("ctrl-t");
    ASSERT_TRUE(wait_until(
        machine_, [&](const ConsoleScreen& s) { return s.row_text(25) == (on ? key_line : ""); },
        on ? "the key line on row 25" : "row 25 blank again"));
    if (on) {
      const std::optional<ConsoleScreen> screen = machine_.screen();
      ASSERT_TRUE(screen);
      EXPECT_EQ(screen->cell(25, 1).attribute, 0x0b);
    }
    EXPECT_TRUE(wait_for(machine_, {"a ? 5", "", entry_row, 6, false}));
  }
}

// Ctrl-A, D, P and X type the glyphs of their codes; Alt with the keypad's digits types a
// character by its Unicode number, as the console composes it: ñ shows as its code page
// 437 glyph, and ♪ (code 13), a character that would be Enter as a key, only rings.
TEST_F(ConsoleTest, CodePage437GlyphsTypedAndShown) {
  ASSERT_TRUE(wait_for_prompt(machine_, entry_row, "a "));
  for (const char* key : {"ctrl-a", "ctrl-d", "ctrl-p", "ctrl-x", "alt-kp_2-kp_4-kp_1"}) {
    machine_.press(key);
  }
  ASSERT_TRUE(wait_for(machine_, {"a ? ☺♦►↑ñ", "", entry_row, 10, false}));
  machine_.press("alt-kp_9-kp_8-kp_3-kp_4");
  EXPECT_TRUE(wait_for_bells(machine_, 1));
  type(machine_, "7");
  ASSERT_TRUE(wait_for(machine_, {"a ? ☺♦►↑ñ7", "", entry_row, 11, false}));
  const std::optional<ConsoleScreen> screen = machine_.screen();
  ASSERT_TRUE(screen);
  const std::vector<std::uint8_t> codes = {1, 4, 16, 24, 0xa4, '7'};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const ConsoleCell cell = screen->cell(entry_row, 5 + static_cast<int>(i));
    EXPECT_EQ(cell.code, codes[i]) << "column " << 5 + i;
    EXPECT_EQ(cell.attribute, 0x0b) << "column " << 5 + i;
  }
}

}  // namespace
}  // namespace vm
