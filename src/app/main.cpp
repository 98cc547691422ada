// plaxen: solves a pair of linear equations in one dialogue on an 80x25 text screen.
#include <cstdio>
#include <optional>
#include <system_error>

#include "app/options.h"
#include "console/console.h"
#include "platform/system_platform.h"
#include "solver/solver.h"

int main(int argc, char* argv[]) {
  plaxen::hold_closed_standard_descriptors();
  // --help, --version and a bad argument end here, before the terminal is touched.
  using Action = plaxen::CommandLineChoice::Action;
  const plaxen::CommandLineChoice choice =
      plaxen::choose_action({argv, static_cast<std::size_t>(argc)});
  if (choice.action != Action::run) return plaxen::deliver_choice(choice, stdout, stderr);
  // A terminal the platform cannot take over (its modes unreadable) is reported before
  // anything of it has been changed.
  std::optional<plaxen::SystemPlatform> platform;
  try {
    platform.emplace();
  } catch (const std::system_error& error) {
    static_cast<void>(std::fprintf(stderr, "plaxen: %s\n", error.what()));
    return 1;
  }
  plaxen::StartedConsole started(*platform);
  plaxen::Console& console = started.console();
  try {
    plaxen::run_equation_dialogue(console);
    plaxen::run_farewell_march(console);
  } catch (const plaxen::ProgramEnd&) {
    // Every way of ending comes here once its closing steps are done.
  }
  plaxen::finish_run(console);
  return 0;
}
