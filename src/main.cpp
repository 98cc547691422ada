// plaxen: solves a pair of linear equations in one dialogue on an 80x25 text screen.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "console.h"
#include "options.h"
#include "solver.h"
#include "terminal.h"

namespace {

// Runs with standard input or output redirected are not built yet: such a run says so on
// standard error and ends at once, with status 0 like every other end.
bool refuse_redirected_streams(plaxen::Platform& platform) {
  if (platform.input_is_terminal() && platform.output_is_terminal()) return false;
  constexpr std::string_view notice =
      "plaxen: standard input and standard output must both be a terminal\n";
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, notice.data(), notice.size());
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --help, --version and a bad argument end here, before the terminal is touched.
  using Action = plaxen::CommandLineChoice::Action;
  const plaxen::CommandLineChoice choice =
      plaxen::choose_action({argv, static_cast<std::size_t>(argc)});
  if (choice.action != Action::run) {
    std::fputs(choice.text.c_str(), choice.action == Action::print ? stdout : stderr);
    return choice.exit_status;
  }
  plaxen::TerminalPlatform platform;
  if (refuse_redirected_streams(platform)) return 0;
  plaxen::Console console(platform);
  plaxen::start_console(console);
  try {
    plaxen::run_equation_dialogue(console);
    plaxen::run_farewell_march(console);
  } catch (const plaxen::ProgramEnd&) {
    // Every way of ending comes here once its closing steps are done.
  }
  plaxen::finish_run(console);
  return 0;
}
