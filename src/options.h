// The command line. A run takes no arguments; `--help` and `--version`, each on its own,
// print a text and end; anything else is refused with a pointer to `--help`. Pure: the
// caller writes the text and ends with the status.
#pragma once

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

// `arguments` is the whole argv, the program name first (it is not looked at).
CommandLineChoice choose_action(std::span<const char* const> arguments);

}  // namespace plaxen
