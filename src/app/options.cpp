/*
 * Turns the argument list into one choice and then carries that choice out on the given streams.
 * Each argument is classified on its own and folded into a running record of what has been asked
 * for, and the first one that is no known option ends the scan with a refusal. The choice has to
 * be made before it is delivered, since delivery needs its text and its status. Nothing is
 * remembered between calls; only the delivery touches outside state, namely the two streams and
 * errno.
 */
#include "app/options.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace plaxen {
namespace {

// PLAXEN_VERSION comes from the project version in CMakeLists.txt. The lines after the
// version name the copyright holder and the licence, as GNU programs do.
constexpr std::string_view version_text =
    "plaxen " PLAXEN_VERSION
    "\n"
    "Copyright (C) 2026 the plaxen authors.\n"
    "License MIT: the MIT License <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr std::string_view help_text = R"(Usage: plaxen
       plaxen -h | --help | -V | --version

Solves a pair of linear equations aX+bY+c=0. plaxen draws an 80x25 colour text
screen in the top-left corner of the terminal, asks for the coefficients a, b
and c of the first equation and then of the second, and prints the solution
X and Y, or says that the lines are parallel. It ends with a blinking farewell
and a marching heart. A line that is not one number is answered with
"Redo from start" and asked for again.

Numbers: 2, -1.5, .25, 1E-3 or 1D-3, &H1F (hexadecimal), &O17 (octal); blanks
inside a number are ignored; an empty line is 0. Results are single precision,
at most 7 digits, in fixed form (1200, .5) or exponent form (1.5E-07).

Keys while a number is typed:
  Left, Right (Ctrl-], Ctrl-\)      one character left or right
  Ctrl-Left, Ctrl-Right (Ctrl-B, Ctrl-F)
                                    one word left or right
  Home, End (Ctrl-K, Ctrl-N)        start or end of the line
  Backspace (Ctrl-H)                delete the character before the cursor
  Delete                            delete the character under the cursor
  Ctrl-End (Ctrl-E)                 erase to the end of the line
  Esc (Ctrl-U)                      erase the whole line
  Insert (Ctrl-R)                   switch between overwrite and insert
  Tab (Ctrl-I)                      blanks up to the next multiple of 8
  Ctrl-T                            show or hide the key line on row 25
  Enter (Ctrl-M)                    take the line
  Ctrl-Break (Ctrl-C)               stop the program
Up, Down, PgUp, PgDn, Ctrl-Home, Ctrl-L and Alt with a letter only ring the
bell; F1 to F12 do nothing.

Redirected use:
  With standard input from a file or a pipe, the six lines are read from it
  (ended by CR, LF or CR LF); if it ends too soon, the run stops with
  "Input past end of file". With standard output redirected, the prompts,
  the results and the reports are written to it as text with CR LF line ends.
  Either way a stop's report does not wait for a key.
    printf '1\n1\n-3\n1\n-1\n-1\n' | plaxen
    { plaxen; plaxen; } < twelve-lines.txt
    plaxen < six-lines.txt > result.txt

Exit status: 0 for every end of a run (a result, no solution, an overflow,
Ctrl-C, the end of the input); 1 when this help or the version cannot be
written; 2 for a bad argument.

Options (each on its own: --help and --version cannot be combined):
  -h, --help     show this help and end
  -V, --version  show the version and end
  --             end the options; plaxen takes no other argument

See plaxen(1) for the details.
)";

// An argument as it can stand in a one-line message: control bytes become '?'.
std::string printable(std::string_view argument) {
  std::string shown(argument);
  for (char& c : shown) {
    // Where char is signed, a byte from 0x80 up is negative and would count as below 0x20; the
    // cast keeps the bytes of UTF-8 letters as they are.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

CommandLineChoice refusal(std::string_view argument) {
  // A lone "-" and an empty argument are called unexpected arguments, "-x" an unknown option.
  const bool option = argument.size() > 1 && argument.front() == '-';
  const std::string what = option ? "unknown option" : "unexpected argument";
  return {CommandLineChoice::Action::refuse,
          "plaxen: " + what + " '" + printable(argument) + "'; see 'plaxen --help'\n",
          bad_usage_status};
}

enum class Wanted { nothing, help, version, both };

// `option` must not be `nothing`, which after `help` would give `both`. Once reached, `both`
// stays; repeating the same option changes nothing.
Wanted with(Wanted so_far, Wanted option) {
  return so_far == Wanted::nothing || so_far == option ? option : Wanted::both;
}

// What one option asks for: `--help`, `--version`, or a bundle of the short forms `-h`
// and `-V` (`-hV` asks for both); `nothing` for any other argument.
Wanted option_wanted(std::string_view argument) {
  if (argument == "--help") return Wanted::help;
  if (argument == "--version") return Wanted::version;
  // The length is tested first, so that argument[1] exists. "-" and "--" stop here, as does any
  // other long option.
  if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') return Wanted::nothing;
  Wanted wanted = Wanted::nothing;
  for (const char letter : argument.substr(1)) {
    // One unknown letter spoils the whole bundle: "-hx" gives `nothing`, although its h was
    // already counted.
    if (letter != 'h' && letter != 'V') return Wanted::nothing;
    wanted = with(wanted, letter == 'h' ? Wanted::help : Wanted::version);
  }
  return wanted;
}

}  // namespace

CommandLineChoice choose_action(std::span<const char* const> arguments) {
  Wanted wanted = Wanted::nothing;
  bool options_ended = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Only the first "--" is skipped; a second one is classified like any other argument and
    // refused.
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    // The program takes no operands: the first argument that is not an option is wrong.
    const Wanted option = options_ended ? Wanted::nothing : option_wanted(argument);
    // Refusing inside the loop puts a bad argument ahead of the conflict: "--help --version foo"
    // complains about foo.
    if (option == Wanted::nothing) return refusal(argument);
    wanted = with(wanted, option);
  }
  switch (wanted) {
    // The default choice: run, with no text and status 0.
    case Wanted::nothing: return {};
    case Wanted::help: return {CommandLineChoice::Action::print, std::string(help_text), 0};
    case Wanted::version: return {CommandLineChoice::Action::print, std::string(version_text), 0};
    case Wanted::both: break;
  }
  return {CommandLineChoice::Action::refuse,
          "plaxen: --help and --version cannot be combined; see 'plaxen --help'\n",
          bad_usage_status};
}

int deliver_choice(const CommandLineChoice& choice, std::FILE* output, std::FILE* errors) {
  const bool printing = choice.action == CommandLineChoice::Action::print;
  std::FILE* stream = printing ? output : errors;
  // Successful calls need not reset errno, so an older value could otherwise pass for the reason
  // of this failure.
  errno = 0;
  // fputs may only fill the buffer, so a full disk can first show at the flush. After a failed
  // fputs the flush is skipped, which leaves errno as that failure set it.
  const bool written = std::fputs(choice.text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
  if (written || !printing) return choice.exit_status;
  // Saved before fprintf, which may change errno itself. If it is still 0, the message ends after
  // "write error".
  const int reason = errno;
  static_cast<void>(std::fprintf(errors, "plaxen: write error%s%s\n", reason != 0 ? ": " : "",
                                 reason != 0 ? std::strerror(reason) : ""));
  return write_error_status;
}

}  // namespace plaxen
