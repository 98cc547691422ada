// The bytes whole frames cost on an 80x25 xterm-like terminal: the first frame, the repaint
// after a SIGWINCH that leaves the size as it was and after resizes, and the whole
// standard run.
// Bytes are not time: each has a budget here, and each is printed as a figure.
#include <signal.h>

#include <functional>
#include <iostream>

#include "plaxen_run.h"

namespace e2e {
namespace {

namespace scenarios = plaxen::scenarios;

// The goals, set near the best terminal library's figures for the same screens (274 B,
// 478-565 B and 1891 B); what the program sends is printed beside them.
constexpr std::size_t first_frame_budget = 300;
constexpr std::size_t repaint_budget = 600;
constexpr std::size_t standard_run_budget = 1900;

void report(const std::string& what, std::size_t bytes) {
  testing::Test::RecordProperty(what, static_cast<int>(bytes));
  std::cout << "bytes " << what << ": " << bytes << "\n";
}

// The first screen: the title, the first instruction and the first prompt.
std::vector<Row> first_screen_rows() {
  const std::vector<Row> rows = scenarios::standard_run().rows;
  return {rows[0], rows[1], {5, "a ? ", rows[2].colour}};
}

// The bytes that `act` makes the program send, once it has sent them all and waits again.
std::size_t bytes_for(PlaxenRun& run, const std::function<void()>& act) {
  const std::size_t before = run.bytes_received();
  act();
  EXPECT_TRUE(
      run.wait_until([&](const Emulator&) { return run.bytes_received() > before; }, "a repaint"));
  EXPECT_TRUE(run.wait_until_blocked());
  return run.bytes_received() - before;
}

// Beside and below the screen, a larger terminal stays blank in its own colours.
testing::AssertionResult outside_is_blank(const Emulator& screen) {
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = row <= 25 ? 81 : 1; column <= screen.columns(); ++column) {
      const CellView cell = screen.cell(row, column);
      if (cell.text != " " || cell.background != -1) {
        return testing::AssertionFailure() << "cell " << row << "," << column << ": '" << cell.text
                                           << "' on " << cell.background;
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(FrameBytes, FirstFrameResizesAndAnUnchangedSize) {
  PlaxenRun run;
  ASSERT_TRUE(run.wait_for_prompt(5, "a "));
  ASSERT_TRUE(run.wait_until_blocked());
  const std::size_t first = run.bytes_received();
  report("first_frame", first);
  EXPECT_LE(first, first_frame_budget);
  EXPECT_TRUE(shows_rows(run.screen(), first_screen_rows()));

  // The size as it was: a repaint all the same, since the signal may stand for several
  // quick resizes whose cells the terminal dropped.
  const std::size_t same = bytes_for(run, [&] { run.signal(SIGWINCH); });
  report("sigwinch_same_size", same);
  EXPECT_LE(same, repaint_budget);
  EXPECT_TRUE(shows_rows(run.screen(), first_screen_rows()));

  const std::size_t larger = bytes_for(run, [&] { run.resize(30, 100); });
  report("repaint_after_resize_to_100x30", larger);
  EXPECT_LE(larger, repaint_budget);
  EXPECT_TRUE(shows_rows(run.screen(), first_screen_rows()));
  EXPECT_TRUE(outside_is_blank(run.screen()));

  const std::size_t back = bytes_for(run, [&] { run.resize(25, 80); });
  report("repaint_after_resize_to_80x25", back);
  EXPECT_LE(back, repaint_budget);
  EXPECT_TRUE(shows_rows(run.screen(), first_screen_rows()));
  // Still at its prompt: the rest of the run goes on as ever.
  run.send("1");
  EXPECT_TRUE(
      run.wait_until([](const Emulator& s) { return s.row_text(5) == "a ? 1"; }, "the typed 1"));
}

TEST(FrameBytes, WholeStandardRun) {
  PlaxenRun run;
  const Scenario scenario = scenarios::standard_run();
  ASSERT_TRUE(run.answer_all(scenario));
  expect_orderly_end(run, scenario.rows);
  report("standard_run", run.bytes_received());
  EXPECT_LE(run.bytes_received(), standard_run_budget);
}

}  // namespace
}  // namespace e2e
