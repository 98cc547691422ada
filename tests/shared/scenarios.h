// Dialogue scenarios shared by the in-memory screen tests, the end-to-end tests in a
// terminal and, exported as JSON (export_scenarios.cpp), the browser tests: the lines
// typed and the rows the screen must then show. Plain data, no console types, so that
// every kind of test reads the same expectations.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace plaxen::scenarios {

// A row of the screen: its text from column 1 (the rest of the row blank) and the colour
// number of its non-blank characters.
struct Row {
  int row;
  std::string text;
  int colour;
};

struct Scenario {
  const char* name;
  std::vector<std::string> lines;  // typed at the six prompts, each ended by Enter
  std::vector<Row> rows;           // every row not listed is blank
  int end_row;                     // the cursor's row after the dialogue (column 1)
};

inline std::vector<Row> first_equation_rows(const std::string& a, const std::string& b,
                                            const std::string& c) {
  return {{1, "THIS SOFTWARE SOLVES LINEAR SIMULTANEOUS EQNS.", 10},
          {4, "TYPE THE CO EFFECIENTS OF THE FIRST EQN. aX+bY+c=0", 11},
          {5, "a ? " + a, 11},
          {6, "b ? " + b, 11},
          {7, "c ? " + c, 11}};
}

inline std::vector<Row> dialogue_rows(const std::vector<std::string>& lines) {
  std::vector<Row> rows = first_equation_rows(lines[0], lines[1], lines[2]);
  rows.push_back({8, "SIMILARLY FOR THE SECOND ONE aX+bY+c=0", 9});
  rows.push_back({10, "a ? " + lines[3], 9});
  rows.push_back({11, "b ? " + lines[4], 9});
  rows.push_back({12, "c ? " + lines[5], 9});
  return rows;
}

inline Scenario standard_run() {
  Scenario s{"standard run", {"1", "1", "-3", "1", "-1", "-1"}, {}, 15};
  s.rows = dialogue_rows(s.lines);
  s.rows.push_back({14, "THE SOLN. IS  X =  2  & Y =  1 ", 14});
  return s;
}

inline Scenario no_solution() {
  Scenario s{"no solution", {"1", "1", "1", "2", "2", "5"}, {}, 14};
  s.rows = dialogue_rows(s.lines);
  s.rows.push_back(
      {13, "BOTH EQNS. ARE SIMILAR AND REPRESENT PARALLEL ST. LINES AND HAVE NO SOLUTION", 14});
  return s;
}

// A rejected line at the first prompt pushes every later row down: the line, a skipped
// row, the message (for "Overflow" and "Type mismatch"), "Redo from start", the prompt.
inline Scenario retries() {
  Scenario s{"retries", {"abc", "1", "1", "-3", "1E39", "1", "-1", "-1"}, {}, 22};
  s.rows = {{1, "THIS SOFTWARE SOLVES LINEAR SIMULTANEOUS EQNS.", 10},
            {4, "TYPE THE CO EFFECIENTS OF THE FIRST EQN. aX+bY+c=0", 11},
            {5, "a ? abc", 11},
            {7, "Redo from start", 11},
            {8, "a ? 1", 11},
            {9, "b ? 1", 11},
            {10, "c ? -3", 11},
            {11, "SIMILARLY FOR THE SECOND ONE aX+bY+c=0", 9},
            {13, "a ? 1E39", 9},
            {15, "Overflow", 9},
            {16, "Redo from start", 9},
            {17, "a ? 1", 9},
            {18, "b ? -1", 9},
            {19, "c ? -1", 9},
            {21, "THE SOLN. IS  X =  2  & Y =  1 ", 14}};
  return s;
}

// The row the march leaves: 29 hearts hidden in colour 0 on 0, then the farewell's words,
// blinking red, from column 30.
inline constexpr int farewell_row = 15;
inline constexpr int hidden_hearts = 29;
inline constexpr const char* farewell_words = "THANK U FOR USING ORPIX'S PRODUCTS";
inline constexpr int farewell_colour = 4;

// The prompt a scenario row shows, if it is an entry row: "a ", "b " or "c ".
inline std::optional<std::string> prompt_of(const Row& row) {
  const std::string& text = row.text;
  if (text.size() >= 4 && text.compare(1, 3, " ? ") == 0 && text[0] >= 'a' && text[0] <= 'c') {
    return text.substr(0, 2);
  }
  return std::nullopt;
}

// Where the shell's next line starts after the march: the row below the last row with
// text, the farewell row or one of `rows`.
inline int shell_row_after_march(const std::vector<Row>& rows) {
  int last = farewell_row;
  for (const Row& r : rows) {
    if (r.text.find_first_not_of(' ') != std::string::npos) last = std::max(last, r.row);
  }
  return last + 1;
}

// The two stops: a report (or "*Break*" after the typed text), then the closing line,
// both in the colour the cleared screen left.
inline constexpr const char* closing_line = "Hit any key to return to system";
inline constexpr int report_colour = 7;
// The report of an overflow (an ECMAScript regular expression, for std::regex and JS).
inline constexpr const char* overflow_report =
    "Overflow in module PLAXEN   at address [0-9A-F]{4}:[0-9A-F]{4}";

// det = 1E40 overflows: the report follows on row 14, the closing line on row 16, and the
// key that ends the run leaves the cursor on row 17.
inline constexpr int overflow_report_row = 14;
inline constexpr int overflow_closing_row = 16;
inline Scenario overflow() {
  Scenario s{"overflow", {"1E20", "0", "0", "0", "1E20", "0"}, {}, 13};
  s.rows = dialogue_rows(s.lines);
  return s;
}

// Ctrl-C while "12" is typed at the third prompt: "*Break*" right after the text, the
// closing line on row 8 below it, and after a key the cursor on row 9. The typed lines are
// the first two and that text.
inline Scenario break_while_typing() {
  Scenario s{"break while typing", {"1", "1", "12"}, {}, 9};
  s.rows = first_equation_rows("1", "1", "12*Break*");
  s.rows.push_back({8, closing_line, report_colour});
  return s;
}

}  // namespace plaxen::scenarios
