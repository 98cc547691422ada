// Signals from outside while a line is typed: the terminal is given back as it was found,
// and after a stop and a continue the program takes it again and repaints.
#include <signal.h>

#include <cstring>

#include "plaxen_run.h"
#include "temporary_path.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

bool in_raw_mode(const PtySession& session) {
  return !termios_difference(session.initial_settings(), session.terminal_settings()).empty();
}

std::string signal_name(int signal_number) {
  if (signal_number == SIGRTMIN) return "RTMIN";
  if (signal_number == SIGRTMAX) return "RTMAX";
  return sigabbrev_np(signal_number);
}

// Signals that end the program, those it has a use for and those it has not (the real-time
// ones included): it restores the terminal, keeps what it shows, and dies by the same
// signal.
class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, GivesTheTerminalBack) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  ASSERT_TRUE(in_raw_mode(run));
  run.signal(GetParam());
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(run.status().kind, JobStatus::Kind::killed) << describe(run.status());
  EXPECT_EQ(run.status().value, GetParam()) << describe(run.status());
  EXPECT_TRUE(terminal_given_back(run));
  EXPECT_EQ(run.screen().row_text(1), "THIS SOFTWARE SOLVES LINEAR SIMULTANEOUS EQNS.");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGUSR1, SIGALRM,
                                         SIGTRAP, SIGIO, SIGRTMIN, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return signal_name(param_info.param);
                         });

// A terminal that reads nothing (its output stopped, as by Ctrl-S or a stalled link)
// cannot keep an ending signal from ending the program, even while the program itself
// waits to write the echo of a key: the restore bytes wait only briefly, and the modes
// come back regardless.
TEST(EndingSignal, EndsTheProgramWhileTheTerminalReadsNothing) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    PlaxenRun run;
    ASSERT_TRUE(run.wait_for_prompt(5, "a "));
    run.stop_output(true);
    run.send("1");
    ASSERT_TRUE(run.wait_until_blocked());
    run.signal(signal);
    EXPECT_TRUE(run.wait_for_exit(5s)) << signal_name(signal);
    run.stop_output(false);
    EXPECT_EQ(run.status().kind, JobStatus::Kind::killed) << describe(run.status());
    EXPECT_EQ(run.status().value, signal) << describe(run.status());
    EXPECT_EQ(termios_difference(run.initial_settings(), run.terminal_settings()), "")
        << signal_name(signal);
  }
}

// The signals that stop a job (Ctrl-Z, a read or a mode change in the background): stopped,
// the terminal is as it was found; continued, it is in raw mode again, the whole screen is
// painted anew over whatever the shell left, and the run goes on. An Enter typed while
// stopped waited in the terminal's queue as the given-back settings turned it (a line
// feed): it is Enter all the same.
class StopSignal : public testing::TestWithParam<int> {};

TEST_P(StopSignal, GivesTheTerminalBackAndRepaintsOnContinue) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  run.send("1");
  ASSERT_TRUE(
      run.wait_until([](const Emulator& s) { return s.row_text(5) == "a ? 1"; }, "the typed 1"));
  run.signal(GetParam());
  ASSERT_TRUE(run.wait_for_stop());
  EXPECT_EQ(run.status().value, GetParam()) << describe(run.status());
  EXPECT_TRUE(terminal_given_back(run));
  run.send(enter);

  run.screen().overwrite_display();
  run.signal(SIGCONT);
  const Scenario scenario = scenarios::standard_run();
  ASSERT_TRUE(run.wait_for_prompt(6, "b "));
  EXPECT_TRUE(in_raw_mode(run));
  EXPECT_TRUE(shows_rows(run.screen(), {scenario.rows.begin(), scenario.rows.begin() + 3}, 6));

  ASSERT_TRUE(run.answer_all(after_first_line(scenario)));
  ASSERT_TRUE(run.wait_for_march_end());
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(describe(run.status()), "exited with status 0");
  EXPECT_TRUE(shows_rows(run.screen(), scenario.rows, farewell_row));
  EXPECT_TRUE(terminal_given_back(run));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return signal_name(param_info.param);
                         });

// A background job under `stty tostop` in an interactive shell: its first write stops it
// before anything is drawn, and it writes no byte (no restore of a terminal it never
// touched) until `fg` brings it to the foreground, where it runs to its end.
TEST(BackgroundJob, WritesNothingUntilBroughtToTheForeground) {
  TemporaryPath six_lines;
  six_lines.write("1\n1\n-3\n1\n-1\n-1\n");
  LaunchOptions options;
  options.arguments = {"--norc", "--noprofile", "-i"};
  options.environment.emplace_back("PS1=$ ");
  options.environment.emplace_back("PATH=/usr/bin:/bin");
  PlaxenRun shell("/bin/bash", options);
  const auto last_row = [](const Emulator& s) {
    for (int row = s.rows(); row > 0; --row) {
      if (!s.row_text(row).empty()) return s.row_text(row);
    }
    return std::string();
  };
  ASSERT_TRUE(shell.wait_until([&](const Emulator& s) { return last_row(s) == "$"; }, "a prompt"));
  shell.send("stty tostop; " + std::string(PLAXEN_BINARY) + " < " + six_lines.path() + " &\r");
  shell.send("sleep 1; jobs\r");
  ASSERT_TRUE(shell.wait_until(
      [](const Emulator& s) { return s.dump().find("Stopped") != std::string::npos; },
      "the job stopped", 10s));
  EXPECT_EQ(shell.output().find("\0337\033[r"), std::string::npos) << "restore bytes";
  EXPECT_EQ(shell.output().find("\033[?25"), std::string::npos) << "the cursor shown or hidden";
  EXPECT_EQ(shell.output().find("THIS SOFTWARE"), std::string::npos) << "a frame";

  shell.send("fg\r");
  ASSERT_TRUE(shell.wait_until(
      [](const Emulator& s) {
        return s.row_text(farewell_row).find(farewell_words) != std::string::npos;
      },
      "the farewell", 20s));
  shell.send("exit\r");
  EXPECT_TRUE(shell.wait_for_exit());
}

}  // namespace
}  // namespace e2e
