// The bytes standard output receives when it is redirected, shared by the in-memory, the
// end-to-end and the fuzz tests of redirected runs: the dialogue's fixed rows and whole
// runs of the scenarios. Every printed row ends in 13 10. Plain data, no console types.
#pragma once

#include <string>
#include <string_view>

namespace plaxen::scenarios {

inline std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

inline constexpr std::string_view line_end = "\r\n";

// The title, two empty rows and the instruction for the first equation.
inline const std::string title =
    "THIS SOFTWARE SOLVES LINEAR SIMULTANEOUS EQNS.\r\n\r\n\r\n"
    "TYPE THE CO EFFECIENTS OF THE FIRST EQN. aX+bY+c=0\r\n";
inline const std::string second_instruction = "SIMILARLY FOR THE SECOND ONE aX+bY+c=0\r\n\r\n";
inline const std::string solution_2_1 = "\r\nTHE SOLN. IS  X =  2  & Y =  1 \r\n";
inline const std::string no_solution_text =
    "BOTH EQNS. ARE SIMILAR AND REPRESENT PARALLEL ST. LINES AND HAVE NO SOLUTION\r\n";
// The farewell row, then the march: 29 hearts, each drawn and hidden, each a row.
inline const std::string farewell =
    " -----THANK U FOR USING ORPIX'S PRODUCTS\r\n" + repeated("\x03\r\n", 58);
// What stands between an error's message and its address in a report.
inline constexpr std::string_view report_middle = " in module PLAXEN   at address ";

// Three entries as standard output gets them: the prompt, "? ", the entered text.
inline std::string entries(const std::string& a, const std::string& b, const std::string& c) {
  return "a ? " + a + "\r\nb ? " + b + "\r\nc ? " + c + "\r\n";
}

// The whole runs of standard_run() and no_solution() in scenarios.h.
inline const std::string standard_run_output = title + entries("1", "1", "-3") +
                                               second_instruction + entries("1", "-1", "-1") +
                                               solution_2_1 + farewell;
inline const std::string no_solution_output = title + entries("1", "1", "1") + second_instruction +
                                              entries("2", "2", "5") + no_solution_text + farewell;

}  // namespace plaxen::scenarios
