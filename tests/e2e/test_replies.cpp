// The replies to the queries at start (the cursor style by DECRQSS, then DA1), as terminals
// and links bring them: never at all, late, in the other order, a byte at a time, ended by
// BEL, too long. The first frame never waits for them, and none of their bytes is typed.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "plaxen_run.h"

namespace e2e {
namespace {

const std::string da1 = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";

// A pty that answers nothing: the prompt is on the screen by the time the program first
// waits for anything.
TEST(Replies, SilentTerminalGetsThePromptAtOnce) {
  LaunchOptions options;
  options.answers_queries = false;
  {
    PlaxenRun run(options);
    ASSERT_TRUE(run.wait_until_blocked());
    run.drain_for(20ms);  // what it wrote before it blocked
    EXPECT_EQ(run.screen().row_text(5), "a ?") << run.screen().dump();
    EXPECT_NE(run.output().find("\033P$q q\033\\\033[c"), std::string::npos) << "the queries";
    run.send("1");
    ASSERT_TRUE(
        run.wait_until([](const Emulator& s) { return s.row_text(5) == "a ? 1"; }, "the typed 1"));
  }
  // A figure for the log, not a limit: from the launch to the prompt on the screen.
  const auto started = std::chrono::steady_clock::now();
  PlaxenRun run(options);
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  const auto shown = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::printf("first prompt on a silent pty after %.1f ms (launch included)\n",
              static_cast<double>(shown.count()) / 1000.0);
}

// Replies sent by the test, each piece after a pause of its own.
struct Piece {
  std::string bytes;
  std::chrono::milliseconds pause_before;
};

struct Delivery {
  const char* name;
  std::vector<Piece> pieces;
  const char* given_back;  // the DECSCUSR parameter given back at the end
};

class RepliesDelivered : public testing::TestWithParam<Delivery> {};

// Whatever way the replies come, the entry shows only what was typed, no bell rings, and
// the style reported is given back at the end.
TEST_P(RepliesDelivered, AreNeverTyped) {
  const Delivery& delivery = GetParam();
  LaunchOptions options;
  options.answers_queries = false;
  PlaxenRun run(options);
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  const std::size_t prompt_bytes = run.output().size();
  for (const Piece& piece : delivery.pieces) {
    run.drain_for(piece.pause_before);
    run.send(piece.bytes);
  }
  ASSERT_TRUE(run.wait_until_input_read());
  run.send("1");
  ASSERT_TRUE(run.wait_until([](const Emulator& s) { return s.row_text(5) == "a ? 1"; },
                             "the typed 1 alone"));
  EXPECT_EQ(run.output().find('\a', prompt_bytes), std::string::npos) << "a bell";
  run.send("\x03");
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) { return s.row_text(6) == "Hit any key to return to system"; },
      "the closing line"));
  ASSERT_TRUE(run.press_key_to_end());
  const std::string end = std::string("\033[") + delivery.given_back + " q\033[?25h";
  EXPECT_TRUE(run.output().ends_with(end))
      << run.output().substr(run.output().size() - std::min<std::size_t>(run.output().size(), 40));
}

std::vector<Piece> byte_by_byte(const std::string& bytes, std::chrono::milliseconds pause) {
  std::vector<Piece> pieces;
  for (const char byte : bytes) pieces.push_back({std::string(1, byte), pause});
  return pieces;
}

std::vector<Piece> then(std::vector<Piece> pieces, const Piece& last) {
  pieces.push_back(last);
  return pieces;
}

// The pieces, the first of them only `first` after the prompt.
std::vector<Piece> starting_after(std::chrono::milliseconds first, std::vector<Piece> pieces) {
  pieces.front().pause_before = first;
  return pieces;
}

const std::string underline_reported = "\033P1$r4 q\033\\";

INSTANTIATE_TEST_SUITE_P(
    Replies, RepliesDelivered,
    testing::Values(
        Delivery{"DA1_first", {{da1, 0ms}, {"\033P1$r4 q\033\\", 30ms}}, "4"},
        Delivery{"ended_by_BEL", {{"\033P1$r4 q\a" + da1, 0ms}}, "4"},
        Delivery{
            "both_late_split",
            {{"\033P1$r2 q\033", 800ms}, {"\\" + da1.substr(0, 9), 60ms}, {da1.substr(9), 60ms}},
            "2"},
        Delivery{"late_DA1_split", {{da1.substr(0, 1), 800ms}, {da1.substr(1), 120ms}}, "0"},
        Delivery{"style_a_byte_every_200_ms",
                 then(byte_by_byte("\033P1$r4 q\033\\", 200ms), {da1, 200ms}), "4"},
        Delivery{"over_long", {{"\033P1$r" + std::string(3000, '4') + " q\033\\" + da1, 0ms}}, "0"},
        // Replies begun before the window closes, 2 s after the queries, are read to
        // their end, and a reply that completes keeps the window open for the next.
        Delivery{"window_closes_mid_reply_a_byte_every_80_ms",
                 starting_after(1700ms, byte_by_byte(underline_reported + da1, 80ms)), "4"},
        Delivery{
            "style_bytes_300_ms_apart_across_the_window",
            starting_after(1700ms, then(byte_by_byte(underline_reported, 300ms), {da1, 300ms})),
            "4"}),
    [](const testing::TestParamInfo<Delivery>& param_info) {
      return std::string(param_info.param.name);
    });

// A short run over before the terminal answers, its replies sent 1.8 s and 2.2 s after the
// launch: the end waits for the replies still owed (until DA1 comes, or the window closes),
// so that none is left for the shell to read as typed, and the style reported is the one
// given back.
void answer_late_and_expect_nothing_left(PlaxenRun& run,
                                         std::chrono::steady_clock::time_point launched) {
  const auto until = [&](std::chrono::milliseconds after_launch) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        after_launch - (std::chrono::steady_clock::now() - launched));
  };
  run.drain_for(until(1800ms));
  run.send("\033P1$r2 q\033\\");
  run.drain_for(until(2200ms));
  run.send(da1);
  ASSERT_TRUE(run.wait_for_exit());
  run.drain_for(50ms);  // the pty hands on what the test wrote
  EXPECT_EQ(run.input_left(), std::optional<std::size_t>{0}) << "bytes left for the shell";
  const std::string end = "\033[2 q\033[?25h";
  EXPECT_TRUE(run.output().ends_with(end))
      << run.output().substr(run.output().size() - std::min<std::size_t>(run.output().size(), 40));
}

LaunchOptions silent_terminal() {
  LaunchOptions options;
  options.answers_queries = false;
  return options;
}

TEST(Replies, OwedAtTheEndOfABreakAreWaitedFor) {
  const auto launched = std::chrono::steady_clock::now();
  PlaxenRun run(silent_terminal());
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  run.send(ctrl_c);
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) { return s.row_text(6) == "Hit any key to return to system"; },
      "the closing line"));
  ASSERT_TRUE(run.wait_until_input_read());
  run.send("k");  // the run's last key
  answer_late_and_expect_nothing_left(run, launched);
}

// Six lines typed at once: the run is over about 1.6 s after the queries.
TEST(Replies, OwedAtTheEndOfSixLinesTypedAtOnceAreWaitedFor) {
  const auto launched = std::chrono::steady_clock::now();
  PlaxenRun run(silent_terminal());
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  run.send("1\r1\r-3\r1\r-1\r-1\r");
  answer_late_and_expect_nothing_left(run, launched);
}

}  // namespace
}  // namespace e2e
