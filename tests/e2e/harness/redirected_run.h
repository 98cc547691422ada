// plaxen run with its standard streams redirected, as a script runs it: the input bytes
// through a pipe or from a file, standard output collected from a pipe or a file (or a
// pipe nobody reads), no terminal anywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct RedirectedOptions {
  // `closed`: the descriptor is not open at all, as `plaxen <&-` or `plaxen >&-` starts it.
  // `endless`: a pipe whose writer repeats the input until its reader goes, as `yes` does.
  // `socket`: one end of a socket pair, the input written to the other.
  enum class Input { pipe, file, closed, endless, socket };
  enum class Output { pipe, file, closed_pipe, closed };
  Input input = Input::pipe;
  Output output = Output::pipe;
  // A pipe's or a socket's writer writes the input's first `pause_at` bytes, then waits
  // `pause_ms` before the rest (by default it writes the whole input at once).
  std::size_t pause_at = std::string_view::npos;
  int pause_ms = 0;
};

struct RedirectedResult {
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error
  // "exited with status N", "killed by ...", or "still running after ..." (then killed).
  std::string status;
};

// Runs the program once on `input`.
RedirectedResult run_with_input(std::string_view input, RedirectedOptions options = {});

// Runs the program `runs` times one after another on the one standard input, as
// `{ plaxen; plaxen; } < file` does; each run has a standard output of its own. `left`
// receives what the runs left of the input.
std::vector<RedirectedResult> run_in_sequence(std::string_view input, RedirectedOptions options,
                                              int runs, std::string* left = nullptr);

// The text with the nine characters after every " at address " replaced by "SSSS:OOOO"
// when they have the form of an address (four capital hexadecimal digits, ":", four
// more); anything else is left as it is, so that a comparison shows it.
std::string mask_addresses(std::string text);

}  // namespace e2e
