// What a terminal sends at a prompt besides keys: control strings (asked for by another
// program, or sent unasked), mouse reports, sequences too long to be keys. None of their
// bytes is typed, none rings the bell, and the keys typed after them are keys.
#include <string>

#include "plaxen_run.h"

namespace e2e {
namespace {

struct Sent {
  const char* name;
  std::string bytes;
  // How long after them the keys come: a sequence that never ends waits for its
  // time-out, and the keys after it are keys.
  std::chrono::milliseconds before_keys = 0ms;
};

class SentByTheTerminal : public testing::TestWithParam<Sent> {};

TEST_P(SentByTheTerminal, IsNotTypedAndEatsNoKeys) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  const std::size_t prompt_bytes = run.output().size();
  run.send(GetParam().bytes);
  ASSERT_TRUE(run.wait_until_input_read());
  run.drain_for(GetParam().before_keys);
  // Digits, minus, point and blank: the bytes a sequence's parameters are made of.
  run.send("12 -3.5");
  ASSERT_TRUE(run.wait_until([](const Emulator& s) { return s.row_text(5) == "a ? 12 -3.5"; },
                             "the typed 12 -3.5 alone"));
  EXPECT_EQ(run.output().find('\a', prompt_bytes), std::string::npos) << "a bell";
}

INSTANTIATE_TEST_SUITE_P(
    Strings, SentByTheTerminal,
    testing::Values(Sent{"overlong_CSI", "\033[" + std::string(40, '1'), 300ms},
                    Sent{"CSI_with_10_KB_of_private_parameters", "\033[?" + std::string(10000, '1'),
                         800ms},
                    Sent{"OSC_11_reply", "\033]11;rgb:0000/0000/0000\033\\"},
                    Sent{"OSC_52_ended_by_BEL", "\033]52;c;aGVsbG8=\a"},
                    Sent{"OSC_4_reply", "\033]4;1;rgb:cdcd/0000/0000\033\\"},
                    Sent{"DCS_XTVERSION", "\033P>|xterm(379)\033\\"},
                    Sent{"DCS_XTGETTCAP", "\033P1+r544e=787465726d\033\\"},
                    Sent{"APC", "\033_Gi=31;OK\033\\"}, Sent{"PM", "\033^message\033\\"},
                    Sent{"SOS", "\033Xstring\033\\"},
                    Sent{"X10_mouse_press_and_release", "\033[M !!\033[M#!!"},
                    Sent{"SGR_mouse", "\033[<0;12;5M\033[<0;12;5m"},
                    Sent{"an_OSC_that_never_ends", "\033]0;title", 800ms}),
    [](const testing::TestParamInfo<Sent>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace e2e
