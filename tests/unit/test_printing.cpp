// Printing on the screen model: placement of items, output control codes, scrolling and the
// argument checks of the printing operations.
#include <gtest/gtest.h>

#include "console_fixture.h"

namespace plaxen::testing {
namespace {

using ScreenTest = ConsoleTest;

// A 1-based screen position. The struct has no equality operator, so the tests compare row and
// column one by one, which also makes a failure name the coordinate that differs.
struct Place {
  int row;
  int column;
};

// Returns a copy, so a position taken before a print does not follow the cursor afterwards.
Place cursor(const TextScreen& screen) { return {screen.cursor_row, screen.cursor_column}; }

// Where an item of a given length starts and where the cursor ends, from a start column.
struct FitCase {
  const char* name;
  int start_column;
  std::size_t length;
  Place first_char;
  // Column 81 here means that the row is full and the move to the next row is still pending.
  Place cursor_after;
};

// ScreenTest already brings in the gtest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second copy of that base.
class FitRule : public ScreenTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitRule, NewRowOnlyWhenItDoesNotFit) {
  const FitCase c = GetParam();
  locate(console, 3, c.start_column);
  print_text(console, std::string(c.length, 'x'), Ending::stay);
  EXPECT_EQ(screen().at(c.first_char.row, c.first_char.column).code, 'x');
  // The cell to the left must still be blank, which proves that the item starts exactly here and
  // not earlier. An item placed at column 1 has no such cell.
  if (c.first_char.column > 1) {
    EXPECT_EQ(screen().at(c.first_char.row, c.first_char.column - 1).code, ' ');
  }
  EXPECT_EQ(cursor(screen()).row, c.cursor_after.row);
  EXPECT_EQ(cursor(screen()).column, c.cursor_after.column);
}

// Each case starts on row 3. With 100 characters from column 2 only 79 cells are left, so the item
// moves to row 4, fills its 80 cells and puts 20 on row 5, leaving the cursor at column 21. With
// 256, rows 4 to 6 take 240 and row 7 the last 16, hence column 17.
INSTANTIATE_TEST_SUITE_P(Items, FitRule,
                         ::testing::Values(
                             // 80 characters from column 1 leave the cursor at column 81.
                             FitCase{"full row", 1, 80, {3, 1}, {3, 81}},
                             // 10 characters: 6 cells left start a new row, 10 cells do not.
                             FitCase{"6 cells left", 75, 10, {4, 1}, {4, 11}},
                             FitCase{"10 cells left", 71, 10, {3, 71}, {3, 81}},
                             // Longer than a row: continues on the next row from column 1.
                             FitCase{"100 from column 1", 1, 100, {3, 1}, {4, 21}},
                             FitCase{"100 from column 2", 2, 100, {4, 1}, {5, 21}},
                             // 256 or more always start a new row unless at column 1.
                             FitCase{"256 from column 2", 2, 256, {4, 1}, {7, 17}}),
                         CaseName());

// The first number fills columns 70 to 78 and leaves the cursor at 79. "-1" alone would fit in the
// two cells left; only its trailing blank makes it three characters and sends it to row 4, where
// the cursor ends at column 4.
TEST_F(ScreenTest, NumberItemCountsItsTrailingBlank) {
  locate(console, 3, 70);
  print_number(console, 1234567.0f, Ending::stay);  // " 1234567 " : 9 characters
  print_number(console, -1.0f, Ending::stay);       // "-1 ": 3 characters, 2 cells left
  EXPECT_EQ(row_text(screen(), 3), std::string(69, ' ') + " 1234567");
  EXPECT_EQ(row_text(screen(), 4), "-1");
  EXPECT_EQ(cursor(screen()).column, 4);
}

// The 80th character leaves the wrap pending, so a line end must use up that one advance: row 4,
// not row 5 with an empty row between. Without a line end the pending wrap is carried out by the
// next item, which is why "z" lands on row 7.
TEST_F(ScreenTest, LineEndAfterAFullRowAdvancesOneLine) {
  locate(console, 3, 1);
  print_text(console, std::string(80, 'x'), Ending::line_end);
  EXPECT_EQ(cursor(screen()).row, 4);
  EXPECT_EQ(cursor(screen()).column, 1);
  locate(console, 6, 1);
  print_text(console, std::string(80, 'y'), Ending::stay);
  print_text(console, "z", Ending::stay);
  EXPECT_EQ(screen().at(7, 1).code, 'z');
}

TEST_F(ScreenTest, EmptyTextStaysOrAdvances) {
  locate(console, 5, 10);
  // A full copy of the screen, so that the comparison below can catch a change in any cell.
  const TextScreen before = screen();
  print_text(console, "", Ending::stay);
  EXPECT_EQ(before.cells, screen().cells);
  EXPECT_EQ(cursor(screen()).column, 10);
  print_text(console, "", Ending::line_end);
  EXPECT_EQ(cursor(screen()).row, 6);
  EXPECT_EQ(cursor(screen()).column, 1);
}

TEST_F(ScreenTest, LineEndOnRow24ScrollsThePrintWindowOnly) {
  // Ending::stay matters here: a line end on row 24 or 25 would scroll the rows while they are
  // being filled.
  for (int row = 1; row <= 25; ++row) {
    locate(console, row, 1);
    print_text(console, "row " + std::to_string(row), Ending::stay);
  }
  // Changed only after the rows are filled, so that the row blanked by the scroll can be told from
  // the older cells: colour 20 gives 128 + 4 = 132.
  set_foreground(console, 20);
  locate(console, 24, 10);
  print_text(console, "!", Ending::line_end);
  EXPECT_EQ(row_text(screen(), 1), "row 2");
  EXPECT_EQ(row_text(screen(), 23), "row 24   !");
  EXPECT_EQ(row_text(screen(), 24), "");
  EXPECT_EQ(screen().at(24, 1).attribute, 132);  // blanked in the current attribute
  EXPECT_EQ(row_text(screen(), 25), "row 25");
  EXPECT_EQ(cursor(screen()).row, 24);
}

// Row 25 lies outside the scrolled window: its text stays, while "second" moves from row 2 to row
// 1, which shows that exactly one scroll took place.
TEST_F(ScreenTest, PrintingOnRow25ContinuesOnRow24AfterAScroll) {
  locate(console, 2, 1);
  print_text(console, "second", Ending::stay);
  locate(console, 25, 1);
  print_text(console, "bottom", Ending::line_end);
  EXPECT_EQ(row_text(screen(), 25), "bottom");
  EXPECT_EQ(row_text(screen(), 1), "second");
  EXPECT_EQ(cursor(screen()).row, 24);
  EXPECT_EQ(cursor(screen()).column, 1);
}

// Output control codes inside a printed text, from row 5, column 8.
struct ControlCase {
  const char* name;
  std::string text;
  Place cursor_after;
  // How many times the platform must have sounded its bell; the other codes must leave the count
  // at 0.
  int bells;
};

class ControlCodes : public ScreenTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCodes, MoveTheCursor) {
  const ControlCase c = GetParam();
  locate(console, 5, 8);
  print_text(console, c.text, Ending::stay);
  EXPECT_EQ(cursor(screen()).row, c.cursor_after.row) << c.name;
  EXPECT_EQ(cursor(screen()).column, c.cursor_after.column) << c.name;
  EXPECT_EQ(platform.bells, c.bells) << c.name;
}

// Tab stops lie eight columns apart, at 9, 17 and so on. From column 8 a tab therefore takes one
// blank, but after "x" the cursor is already on the stop at 9 and goes on to 17.
INSTANTIATE_TEST_SUITE_P(
    Codes, ControlCodes,
    ::testing::Values(ControlCase{"bell", "\a", {5, 8}, 1},
                      ControlCase{"tab at 8 writes one blank", "\t", {5, 9}, 0},
                      ControlCase{"tab at 9 writes eight", "x\t", {5, 17}, 0},
                      ControlCase{"line feed", "\n", {6, 1}, 0},
                      ControlCase{"carriage return", "\r", {6, 1}, 0},
                      ControlCase{"home", "\v", {1, 1}, 0}, ControlCase{"right", "\x1c", {5, 9}, 0},
                      ControlCase{"left", "\x1d", {5, 7}, 0}, ControlCase{"up", "\x1e", {4, 8}, 0},
                      ControlCase{"down", "\x1f", {6, 8}, 0}),
    CaseName());

// The cursor codes at the edges of the screen: they never scroll.
struct EdgeCase {
  const char* name;
  Place start;
  std::uint8_t code;
  Place after;
};

class CursorEdges : public ScreenTest, public ::testing::WithParamInterface<EdgeCase> {};

// Left and right cross from one row to the next inside the window, as from column 80 of row 3 to
// column 1 of row 4. At the end of row 24, at home and on row 25 the cursor stays put instead. The
// code goes straight to put_char, so no item placement or line end takes part.
TEST_P(CursorEdges, StopAtTheEdges) {
  const EdgeCase c = GetParam();
  locate(console, c.start.row, c.start.column);
  const TextScreen before = screen();
  put_char(console, c.code);
  EXPECT_EQ(before.cells, screen().cells);
  EXPECT_EQ(cursor(screen()).row, c.after.row);
  EXPECT_EQ(cursor(screen()).column, c.after.column);
}

// Codes 28 to 31: right, left, up, down.
INSTANTIATE_TEST_SUITE_P(Edges, CursorEdges,
                         ::testing::Values(EdgeCase{"right wraps", {3, 80}, 28, {4, 1}},
                                           EdgeCase{"right on 24", {24, 80}, 28, {24, 80}},
                                           EdgeCase{"right on 25", {25, 80}, 28, {25, 80}},
                                           EdgeCase{"left wraps", {3, 1}, 29, {2, 80}},
                                           EdgeCase{"left at home", {1, 1}, 29, {1, 1}},
                                           EdgeCase{"left on 25", {25, 1}, 29, {25, 1}},
                                           EdgeCase{"up on 1", {1, 5}, 30, {1, 5}},
                                           EdgeCase{"up on 25", {25, 5}, 30, {25, 5}},
                                           EdgeCase{"down on 24", {24, 5}, 31, {24, 5}},
                                           EdgeCase{"down on 25", {25, 5}, 31, {25, 5}}),
                         CaseName());

TEST_F(ScreenTest, FormFeedBlanksThePrintWindowButNotRow25) {
  locate(console, 25, 1);
  print_text(console, "keys", Ending::stay);
  locate(console, 10, 1);
  print_text(console, "text", Ending::stay);
  put_char(console, 12);
  EXPECT_EQ(row_text(screen(), 10), "");
  EXPECT_EQ(row_text(screen(), 25), "keys");
  EXPECT_EQ(cursor(screen()).row, 1);
}

// Carriage return and line feed each end a line here, while code 3 has no control meaning and is
// stored as a character.
TEST_F(ScreenTest, TextWithLineBreaksAndAHeart) {
  locate(console, 2, 5);
  print_text(console, "ab\rcd\ne\x03", Ending::stay);
  EXPECT_EQ(row_text(screen(), 2), "    ab");
  EXPECT_EQ(row_text(screen(), 3), "cd");
  EXPECT_EQ(row_text(screen(), 4), "e\x03");
}

// Colours 16 to 31 are the low four bits with blinking, held in bit 7 of the attribute: 20 is 16 +
// 4 and gives 0x84, 31 is 16 + 15 and gives 143.
TEST_F(ScreenTest, AttributeFromForegroundAndBlinkBit) {
  const std::pair<int, Attribute> cases[] = {{10, 0x0A}, {20, 0x84}, {0, 0x00}, {31, 143}, {7, 7}};
  for (const auto& [colour, attribute] : cases) {
    set_foreground(console, colour);
    EXPECT_EQ(screen().attribute(), attribute) << colour;
  }
  // Clearing in colour 7 first means that the second clear has to rewrite each cell; one left over
  // would still carry attribute 7.
  clear_screen(console);  // blanks in the current attribute: colour 7 here
  set_foreground(console, 20);
  clear_screen(console);
  for (const Cell& cell : screen().cells) EXPECT_EQ(cell, (Cell{32, 132}));
}

// Colour 0 hides the heart only through its attribute. The cell still holds code 3, and the "A" is
// gone.
TEST_F(ScreenTest, InvisibleHeartReplacesACharacter) {
  locate(console, 15, 3);
  print_text(console, "A", Ending::stay);
  set_foreground(console, 0);
  locate(console, 15, 3);
  print_text(console, char_string(console, 3), Ending::line_end);
  EXPECT_EQ(screen().at(15, 3), (Cell{3, 0}));
}

// Code 0 must give a string of length 1, not an empty one, so the expected value is built with an
// explicit count.
TEST_F(ScreenTest, CharStringGivesOneCharacter) {
  EXPECT_EQ(char_string(console, 0), std::string(1, '\0'));
  EXPECT_EQ(char_string(console, 255), std::string(1, '\xff'));
}

// Arguments out of range stop with "Illegal function call" and change nothing before the
// report.
struct BadArgument {
  const char* name;
  // A plain function pointer is enough, since the lambdas below capture nothing and get the
  // console as their argument.
  void (*call)(Console&);
};

class ArgumentChecks : public ScreenTest, public ::testing::WithParamInterface<BadArgument> {};

// The key is queued first because the report on a terminal waits for one. Colour 12 and position
// 7, 9 are set as marks: the colour must survive the refused call, and the report must start on
// row 8, the line after the old cursor row.
TEST_P(ArgumentChecks, StopWithError5) {
  platform.type("k");
  set_foreground(console, 12);
  locate(console, 7, 9);
  EXPECT_TRUE(ends_program([&] { GetParam().call(console); })) << GetParam().name;
  EXPECT_EQ(screen().foreground, 12);
  // 39 is the length of the expected text, 21 characters of message and 18 of module name with its
  // blanks; what follows on the row is not compared.
  EXPECT_EQ(row_text(screen(), 8).substr(0, 39), "Illegal function call in module PLAXEN ");
}

// Each value lies one step outside its range: colours 0 to 31, rows 1 to 25, columns 1 to 80,
// codes 0 to 255. Column 81 is refused here although printing a full row can leave the cursor
// there.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ArgumentChecks,
    ::testing::Values(BadArgument{"colour32", [](Console& c) { set_foreground(c, 32); }},
                      BadArgument{"colourminus1", [](Console& c) { set_foreground(c, -1); }},
                      BadArgument{"row0", [](Console& c) { locate(c, 0, 1); }},
                      BadArgument{"row26", [](Console& c) { locate(c, 26, 1); }},
                      BadArgument{"column0", [](Console& c) { locate(c, 1, 0); }},
                      BadArgument{"column81", [](Console& c) { locate(c, 1, 81); }},
                      BadArgument{"code256", [](Console& c) { char_string(c, 256); }},
                      BadArgument{"codeminus1", [](Console& c) { char_string(c, -1); }}),
    CaseName());

TEST_F(ScreenTest, LocateAcceptsTheCorners) {
  locate(console, 25, 80);
  EXPECT_EQ(cursor(screen()).row, 25);
  EXPECT_EQ(cursor(screen()).column, 80);
  locate(console, 1, 1);
  EXPECT_EQ(cursor(screen()).row, 1);
}

}  // namespace
}  // namespace plaxen::testing
