// Dialogue scenarios shared by the in-memory screen tests and the end-to-end tests: the
// lines typed and the rows the screen must then show. Plain data, no console types, so
// that both kinds of test read the same expectations.
#pragma once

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

}  // namespace plaxen::scenarios
