// The command line. A run takes no arguments (`--` may end the options before none);
// `--help` (`-h`) and `--version` (`-V`), the one or the other, print a text and end;
// asking for both, or anything else, is refused with a pointer to `--help`. The choice is
// pure; `deliver_choice` writes its text and gives the status to end with.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace plaxen {

struct CommandLineChoice {
  enum class Action {
    run,     // no arguments: the dialogue
    print,   // `text` to standard output, then end with `exit_status` (0)
    refuse,  // `text`, one line, to standard error, then end with `exit_status` (2)
  };
  Action action = Action::run;
  std::string text;
  int exit_status = 0;
};

inline constexpr int bad_usage_status = 2;
// A text of `print` that could not be written: the user did not get what was asked for.
inline constexpr int write_error_status = 1;

// `arguments` is the whole argv, the program name first (it is not looked at).
CommandLineChoice choose_action(std::span<const char* const> arguments);

// Writes the text of a `print` or `refuse` choice to `output` or `errors` and returns the
// status to end with: the choice's own, except that a `print` text whose write or flush
// fails (a full disk, a closed stream) gives one line "plaxen: write error: REASON" on
// `errors` and `write_error_status`. A refusal that cannot be written keeps its status.
int deliver_choice(const CommandLineChoice& choice, std::FILE* output, std::FILE* errors);

}  // namespace plaxen
