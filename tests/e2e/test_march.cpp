// The farewell and the heart march as a terminal shows them.
#include <algorithm>
#include <vector>

#include "plaxen_run.h"

namespace e2e {
namespace {

// The columns of row 15 that show a heart in a visible colour.
std::vector<int> visible_hearts(const Emulator& screen) {
  std::vector<int> columns;
  for (int column = 1; column <= 29; ++column) {
    const CellView cell = screen.cell(farewell_row, column);
    if (cell.text == heart && cell.foreground != cell.background) columns.push_back(column);
  }
  return columns;
}

// Each heart is drawn cyan and hidden again before the next is drawn, from left to right,
// with the cursor hidden throughout.
TEST(March, ShowsOneHeartAtATimeFromLeftToRight) {
  PlaxenRun run;
  ASSERT_TRUE(run.answer_all(plaxen::scenarios::standard_run()));
  std::vector<int> seen;  // the column of each visible heart, in the order seen
  std::string faults;
  ASSERT_TRUE(run.wait_until(
      [&](const Emulator& s) {
        const std::vector<int> hearts = visible_hearts(s);
        if (hearts.size() > 1) faults += "more than one heart visible: " + s.row_text(15) + "\n";
        if (hearts.size() == 1) {
          constexpr int cyan = 3;
          if (s.cell(farewell_row, hearts[0]).foreground != cyan) faults += "a heart not cyan\n";
          if (s.cursor_visible()) faults += "the cursor shown during the march\n";
          if (seen.empty() || seen.back() != hearts[0]) seen.push_back(hearts[0]);
        }
        return s.text(farewell_row, 30, 34) == farewell_words && s.cursor_visible();
      },
      "the end of the march"));
  EXPECT_EQ(faults, "");
  ASSERT_FALSE(seen.empty()) << "no heart was ever seen";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << testing::PrintToString(seen);
  EXPECT_TRUE(visible_hearts(run.screen()).empty());
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_TRUE(shows_farewell(run.screen()));
  EXPECT_EQ(run.screen().cursor_row(), 16);
  EXPECT_EQ(run.screen().cursor_column(), 1);
}

// Nothing reads the keyboard during the march: Ctrl-C there neither stops nor changes it.
TEST(March, IgnoresCtrlC) {
  PlaxenRun run;
  const auto scenario = plaxen::scenarios::standard_run();
  ASSERT_TRUE(run.answer_all(scenario));
  ASSERT_TRUE(run.wait_until(
      [](const Emulator& s) { return s.text(farewell_row, 30, 5) == "THANK"; }, "the farewell"));
  run.send(ctrl_c);
  expect_orderly_end(run, scenario.rows);
}

}  // namespace
}  // namespace e2e
