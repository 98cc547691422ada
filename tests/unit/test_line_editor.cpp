// The line editor on the in-memory platform: every test compares all cells of the screen
// and the cursor with a screen drawn afresh.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "line_editor_fixture.h"

namespace plaxen::line_editor_test {
namespace {

// --- Editing keys ------------------------------------------------------------------------

struct EditCase {
  const char* name;
  Keys keys;           // Enter follows
  Text text;           // the entered text
  std::string shown;   // the cells after the prompt, blanks where text was removed
  std::size_t cursor;  // where the screen cursor stands when Enter is pressed
  int bells = 0;
};

TEST(LineEditor, EditingKeys) {
  const std::string word_text = "1.5E3 7";
  const std::vector<EditCase> cases = {
      // Overwrite and insert mode, and the keys that switch insert mode off.
      {"overwrite", keys({"12", home, "3"}), "32", "32", 1},
      {"insert", keys({"12", home, insert_key, "3"}), "312", "312", 1},
      {"Insert twice", keys({"12", home, insert_key, insert_key, "3"}), "32", "32", 1},
      {"Ctrl-R", keys({"12", home, character(18), "3"}), "312", "312", 1},
      {"Home ends insert", keys({insert_key, "12", home, "3"}), "32", "32", 1},
      {"Left ends insert", keys({"12", insert_key, left, "3"}), "13", "13", 2},
      {"Ctrl-J ends insert", keys({"12", home, insert_key, character(10), "3"}), "32", "32", 1},
      {"a bell key keeps insert", keys({"12", home, insert_key, up, "3"}), "312", "312", 1, 1},
      // Home and End, with their control characters.
      {"Home End", keys({"123", home, end_key, "4"}), "1234", "1234", 4},
      {"Ctrl-K Ctrl-N", keys({"12", character(11), "3", character(14), "4"}), "324", "324", 3},
      // Backspace and Delete.
      {"Backspace at 0", keys({"123", home, backspace}), "23", "23 ", 0},
      {"Backspace inside", keys({"123", left, backspace}), "13", "13 ", 1},
      {"Backspace on nothing", keys({backspace, "1"}), "1", "1", 1},
      {"Delete", keys({"123", home, delete_key}), "23", "23 ", 0},
      {"Delete at the end", keys({"123", delete_key}), "123", "123", 3},
      // Right and Left, with Ctrl-\ and Ctrl-].
      {"Right at the end types a blank", keys({"5", right}), "5 ", "5 ", 2},
      {"Right inside", keys({"12", home, right, "3"}), "13", "13", 2},
      {"Left at 0", keys({"1", home, left, "2"}), "2", "2", 1},
      {"Ctrl-] Ctrl-\\", keys({"12", character(29), character(29), character(28), "3"}), "13", "13",
       2},
      // Tab to the next multiple of 8, like typed blanks.
      {"Tab at 0", keys({tab}), "        ", "        ", 8},
      {"Tab at 3", keys({"123", tab}), "123     ", "123     ", 8},
      {"Tab at 8", keys({"12345678", tab}), "12345678        ", "12345678        ", 16},
      {"Tab overwrites", keys({"123456789", home, tab}), "        9", "        9", 8},
      {"Tab inserts", keys({"12", home, insert_key, tab}), "        12", "        12", 8},
      // Word moves over 1.5E3 7.
      {"word left once", keys({word_text, ctrl_left}), word_text, word_text, 6},
      {"word left twice", keys({word_text, ctrl_left, ctrl_left}), word_text, word_text, 2},
      {"word left thrice", keys({word_text, ctrl_left, ctrl_left, ctrl_left}), word_text, word_text,
       0},
      {"word right once", keys({word_text, home, ctrl_right}), word_text, word_text, 2},
      {"word right twice", keys({word_text, home, ctrl_right, ctrl_right}), word_text, word_text,
       6},
      {"word right thrice", keys({word_text, home, ctrl_right, ctrl_right, ctrl_right}), word_text,
       word_text, 7},
      {"Ctrl-B", keys({word_text, character(2)}), word_text, word_text, 6},
      {"Ctrl-F", keys({word_text, home, character(6)}), word_text, word_text, 2},
      // Erasing.
      {"Ctrl-End", keys({"12345", home, right, right, ctrl_end}), "12", "12   ", 2},
      {"Ctrl-E", keys({"12345", home, right, right, character(5)}), "12", "12   ", 2},
      {"Esc", keys({"123", esc, "4"}), "4", "4  ", 1},
      {"Ctrl-U", keys({"123", left, character(21)}), "", "   ", 0},
      // Enter with the cursor inside the text leaves the screen cursor there.
      {"Enter inside", keys({"1234", left, left}), "1234", "1234", 2},
      // Characters that enter the line although they are control codes; 253 is ignored.
      {"ordinary control codes", keys({character(1), character(4), character(26)}), "\x01\x04\x1a",
       "\x01\x04\x1a", 3},
      {"253", keys({"1", character(253), "2"}), "12", "12", 2},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Line line;
    EXPECT_EQ(line.enter_line(c.keys), c.text);
    EXPECT_EQ(testing::screen_difference(line.expected(c.shown, c.cursor), line.console.screen),
              "");
    EXPECT_EQ(line.platform.bells, c.bells);
  }
}

// Keys that only ring the bell, and keys that do nothing at all: the line stays "1".
TEST(LineEditor, BellAndSilentKeys) {
  struct KeyCase {
    const char* name;
    Key key;
    int bells;
  };
  const std::vector<KeyCase> cases = {
      // The bell keys: cursor up and down, paging, Alt chords, shifted function keys.
      {"Up", up, 1},
      {"Down", extended(0x50), 1},
      {"PgUp", extended(0x49), 1},
      {"PgDn", extended(0x51), 1},
      {"Alt-A", extended(0x1E), 1},
      {"Alt-M", extended(0x32), 1},
      {"Alt-Z", extended(0x2C), 1},
      {"Alt-1", extended(0x78), 1},
      {"Alt-=", extended(0x83), 1},
      {"Ctrl-PgUp", extended(0x84), 1},
      {"Ctrl-Home", extended(0x77), 1},
      {"Ctrl-PgDn", extended(0x76), 1},
      {"Shift-F1", extended(0x54), 1},
      {"Alt-F10", extended(0x71), 1},
      {"Alt-F12", extended(0x8C), 1},
      {"Ctrl-2", extended(0x03), 1},
      {"Shift-Tab", extended(0x0F), 1},
      {"Ctrl-PrtSc", extended(0x72), 1},
      {"Ctrl-G", character(7), 1},
      {"Ctrl-L", character(12), 1},
      {"Ctrl-^", character(30), 1},
      {"Ctrl-_", character(31), 1},
      // Function keys have no text; unlisted keys, 253 (as a key, or as text: the ² key of
      // a French keyboard) and code 0 are ignored.
      {"F1", extended(0x3B), 0},
      {"F10", extended(0x44), 0},
      {"F11", extended(0x85), 0},
      {"F12", extended(0x86), 0},
      {"scan code 01", extended(0x01), 0},
      {"scan code 45", extended(0x45), 0},
      {"scan code 8D", extended(0x8D), 0},
      {"253", character(253), 0},
      {"253 as text, ²", Key{Key::Kind::glyph, 253}, 0},
      {"0", character(0), 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Line line;
    EXPECT_EQ(line.enter_line(keys({"1", c.key})), "1");
    EXPECT_EQ(testing::screen_difference(line.expected("1", 1), line.console.screen), "");
    EXPECT_EQ(line.platform.bells, c.bells);
  }
}

// A glyph arrives as text (a typed or pasted UTF-8 character): it enters the line as its
// character whatever its code, unless that code would be an editing key or a bell key as
// a character key, when it only rings; pasted text never edits, breaks or ends the line.
TEST(LineEditor, GlyphsEnterAsTextOrRing) {
  struct GlyphCase {
    const char* name;
    std::uint8_t code;
    bool enters;
  };
  const std::vector<GlyphCase> cases = {
      // Codes below 32 that are ordinary characters as keys too.
      {"smiley 1", 1, true},
      {"diamond 4", 4, true},
      {"sun 15", 15, true},
      {"pointers 16, 17", 16, true},
      {"double exclamation 19", 19, true},
      {"right arrow 26", 26, true},
      // 127 to 255 but 253, which is ignored (BellAndSilentKeys).
      {"house 127", 127, true},
      {"e acute 130", 130, true},
      {"black square 254", 254, true},
      {"no-break space 255", 255, true},
      // The codes of editing keys and bell keys.
      {"heart 3, Ctrl-C", 3, false},
      {"note 13, Enter", 13, false},
      {"inverse bullet 8, Backspace", 8, false},
      {"paragraph mark 21, Ctrl-U", 21, false},
      {"left arrow 27, Esc", 27, false},
      {"circle 9, Tab", 9, false},
      {"inverse circle 10, Ctrl-J", 10, false},
      {"black smiley 2, word left", 2, false},
      {"bullet 7, Ctrl-G", 7, false},
      {"up triangle 30, Ctrl-^", 30, false},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.name);
    Line line;
    const Text text = c.enters ? Text{'1', static_cast<char>(c.code), '2'} : Text{"12"};
    EXPECT_EQ(line.enter_line(keys({"1", Key{Key::Kind::glyph, c.code}, "2"})), text);
    EXPECT_EQ(testing::screen_difference(line.expected(text, text.size()), line.console.screen),
              "");
    EXPECT_EQ(line.platform.bells, c.enters ? 0 : 1);
  }
}

// --- Lines over two rows -----------------------------------------------------------------

TEST(LineEditor, EscBlanksBothRows) {
  Line line;
  const std::string text = digits(80);  // 76 cells on the prompt row, 4 on the next
  EXPECT_EQ(line.enter_line(keys({text, esc})), "");
  EXPECT_EQ(testing::screen_difference(line.expected(std::string(80, ' '), 0), line.console.screen),
            "");
}

// With the cursor on the first row, the line end after Enter starts from that row.
TEST(LineEditor, EnterOnTheFirstRowOfTwo) {
  Line line;
  const std::string text = digits(80);
  EXPECT_EQ(line.enter_line(keys({text, home, right, right, right})), text);
  EXPECT_EQ(testing::screen_difference(line.expected(text, 3), line.console.screen), "");
  next_line(line.console);
  EXPECT_EQ(line.console.screen.cursor_row, 6);
}

TEST(LineEditor, BackspaceAcrossTheRowBoundary) {
  Line line;
  const std::string text = digits(77);  // the last character in column 1 of row 6
  EXPECT_EQ(
      testing::screen_difference(line.expected(text, 77, true), line.frame_after(keys({text}))),
      "");
  // The end of the text is now column 1 of row 6 itself.
  EXPECT_EQ(testing::screen_difference(line.expected(digits(76) + " ", 76, true),
                                       line.frame_after({backspace})),
            "");
  EXPECT_EQ(testing::screen_difference(line.expected(digits(75) + "  ", 75, true),
                                       line.frame_after({backspace})),
            "");
}

// Moving right onto column 80 shows the next character at the start of the next row, so
// the screen cursor never stands beyond column 80.
TEST(LineEditor, RightOntoTheNextRow) {
  Line line;
  const std::string text = digits(80);
  line.press(keys({text, home}));
  for (int i = 0; i < 76; ++i) line.press({right});
  line.frame_after({});
  EXPECT_EQ(testing::screen_difference(line.expected(text, 76, true), line.platform.shown), "");
}

// --- Echo at the bottom of the print window ----------------------------------------------

TEST(LineEditor, EchoScrollsThePrintWindow) {
  struct ScrollCase {
    std::size_t typed;
    int cursor_column;
  };
  // 80 characters wrap onto a new row 24; 76 end in column 80 and the cursor goes on to
  // column 1 of a new row at once.
  for (const ScrollCase c : {ScrollCase{80, 5}, ScrollCase{76, 1}}) {
    SCOPED_TRACE(c.typed);
    Line line(24);
    const std::string text = digits(c.typed);
    EXPECT_EQ(line.enter_line(keys({text})), text);
    Console expected_console(line.platform);
    expected_console.screen = line.before;
    scroll_window(expected_console);
    TextScreen& expected = expected_console.screen;
    testing::draw_text(expected, 23, 5, text, line_colour);
    expected.cursor_row = 24;
    expected.cursor_column = static_cast<std::uint8_t>(c.cursor_column);
    EXPECT_EQ(testing::screen_difference(expected, line.console.screen), "");
  }
}

// --- The length limit and the pending group ----------------------------------------------

TEST(LineEditor, FullLineRingsForEachFurtherCharacter) {
  Line line;
  const std::string text = digits(255);
  // Behind the prompt the line fills rows 5 to 7 and 19 cells of row 8.
  const TextScreen full = line.expected(text, 255, true);
  ASSERT_EQ(full.cursor_row, 8);
  ASSERT_EQ(full.cursor_column, 20);
  EXPECT_EQ(testing::screen_difference(full, line.frame_after(keys({text, "x"}))), "");
  EXPECT_EQ(line.platform.bells, 1);
  line.frame_after(keys({home, insert_key, "y"}));  // one more, inserted
  EXPECT_EQ(line.platform.bells, 2);
  EXPECT_EQ(line.finish_line(), text);
}

TEST(LineEditor, GroupThatWouldPass255IsRefusedWhole) {
  Line line;
  line.press(keys({digits(250)}));
  line.platform.type("ABCDEFGHIJ");  // one burst: one group
  line.platform.gap();
  line.platform.type("abcde");
  line.platform.gap();
  line.press({enter});
  EXPECT_EQ(edit_line(line.console), digits(250) + "abcde");
  EXPECT_EQ(line.platform.bells, 1);
}

// The blank that Right types at the end joins the group of the characters after it: with
// 254 characters, Right and "e" in one burst are refused together.
TEST(LineEditor, BlankOfRightJoinsTheGroup) {
  Line line;
  line.press(keys({digits(254)}));
  line.platform.press(right);
  line.platform.type("e");
  line.platform.gap();
  line.press({enter});
  EXPECT_EQ(edit_line(line.console), digits(254));
  EXPECT_EQ(line.platform.bells, 1);
}

// A burst goes in as groups of 16, 16 and 8; with 224 characters before it the second
// group would pass 255 and is refused, the first and third go in.
TEST(LineEditor, BurstGoesInByGroupsOf16) {
  const std::string burst = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  Line line;
  line.press(keys({digits(224)}));
  line.platform.type(burst);
  line.platform.gap();
  line.press({enter});
  const std::string text = digits(224) + burst.substr(0, 16) + burst.substr(32);
  EXPECT_EQ(edit_line(line.console), text);
  EXPECT_EQ(line.platform.bells, 1);
  EXPECT_EQ(testing::screen_difference(line.expected(text, text.size()), line.console.screen), "");
}

// One frame for each wait: keys already waiting are taken without one.
TEST(LineEditor, FramesOnlyWhileWaiting) {
  Line burst_line;
  burst_line.platform.type(digits(40));
  burst_line.platform.gap();
  burst_line.press({enter});
  EXPECT_EQ(burst_line.platform.frames, 0);
  EXPECT_EQ(edit_line(burst_line.console), digits(40));
  EXPECT_EQ(burst_line.platform.frames, 2);

  Line single_keys;
  EXPECT_EQ(single_keys.enter_line(keys({"123"})), "123");
  EXPECT_EQ(single_keys.platform.frames, 4);
}

// The cursor shape follows insert mode at each wait, and its visibility is restored after.
TEST(LineEditor, CursorShapeAndVisibility) {
  for (const bool visible_before : {false, true}) {
    Line line;
    line.console.screen.cursor_visible = visible_before;
    const TextScreen& overwrite = line.frame_after(keys({"1"}));
    EXPECT_TRUE(overwrite.cursor_visible);
    EXPECT_EQ(overwrite.cursor_shape, CursorShape::underline);
    const TextScreen& insert = line.frame_after({insert_key});
    EXPECT_TRUE(insert.cursor_visible);
    EXPECT_EQ(insert.cursor_shape, CursorShape::half_block);
    EXPECT_EQ(line.finish_line(), "1");
    EXPECT_EQ(line.console.screen.cursor_visible, visible_before);
  }
}

// --- The key line ------------------------------------------------------------------------

TEST(LineEditor, KeyLineTwice) {
  Line line;
  const std::string numbers =
      "1       2       3       4       5       6       7       8       9       10";
  TextScreen on = line.expected("1", 1, true);
  testing::draw_text(on, 25, 1, numbers + std::string(6, ' '), line_colour);
  EXPECT_EQ(testing::screen_difference(on, line.frame_after(keys({"1", ctrl_t}))), "");
  EXPECT_TRUE(line.console.key_line_on);
  TextScreen off = line.expected("1", 1, true);
  testing::draw_text(off, 25, 1, std::string(80, ' '), line_colour);
  EXPECT_EQ(testing::screen_difference(off, line.frame_after({ctrl_t})), "");
  EXPECT_FALSE(line.console.key_line_on);
}

TEST(LineEditor, KeyLineKeepsInsertMode) {
  Line line;
  EXPECT_EQ(line.enter_line(keys({"12", home, insert_key, ctrl_t, "3"})), "312");
}

// --- Break -------------------------------------------------------------------------------

// Ctrl-C goes to the end of the text first, after putting in what is pending; "*Break*"
// follows the text.
TEST(LineEditor, BreakAfterTheText) {
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "typed in the same burst" : "typed alone");
    Line line;
    if (pending) {
      line.platform.type("123");
      line.platform.press(ctrl_c);
      line.platform.gap();
    } else {
      line.press(keys({"123", left, left, ctrl_c}));
    }
    line.press({character('x')});  // the closing key wait
    EXPECT_THROW(edit_line(line.console), ProgramEnd);
    EXPECT_EQ(testing::row_text(line.console.screen, 5).substr(0, 15), "a ? 123*Break*.");
  }
}

}  // namespace
}  // namespace plaxen::line_editor_test
