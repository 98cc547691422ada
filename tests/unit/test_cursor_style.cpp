// The answers to the cursor style query picked out of the keyboard's bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cursor_style.h"

namespace plaxen {
namespace {

constexpr const char* steady_bar_report = "\033P1$r6 q\033\\";
// xterm's answer to DA1.
constexpr const char* attributes = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";

TEST(QueryAnswers, PicksTheAnswersOutAndKeepsEveryKey) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;  // the bytes of each read, in order
    std::string keys;                // what passes through, the held bytes released last
    std::optional<std::string> style;
    bool complete;
  };
  const Case cases[] = {
      // The two answers, whole or cut anywhere, with keys before, between and after.
      {"both answers", {std::string(steady_bar_report) + attributes}, "", "6", true},
      {"cut inside each", {"1\r\033P1$", "r2 q\033", "\\x\033[?6", "2c9"}, "1\rx9", "2", true},
      {"cut after the escape", {"a\033", "P1$r4 q\033\\\033", "[?1;2c"}, "a", "4", true},
      // Terminals that do not know DECRQSS: no answer, or one that says it is not valid.
      {"DA1 alone", {"7\033[?62;22c"}, "7", std::nullopt, true},
      {"invalid request", {"\033P0$r\033\\\033[?1;2c"}, "", std::nullopt, true},
      // Keys that start like an answer are keys: Alt-P, an arrow, a lone Esc at the end.
      {"Alt-P then the answers", {"\033P", "x", attributes}, "\033Px", std::nullopt, true},
      {"arrow key", {"\033[A", attributes}, "\033[A", std::nullopt, true},
      {"lone Esc, no answer yet", {"5\033"}, "5\033", std::nullopt, false},
      // An answer never ended within its length is no answer.
      {"unended string", {"\033P1$r" + std::string(200, '2')}, "\033P1$r" + std::string(200, '2'),
       std::nullopt, false},
      // After DA1 nothing is an answer any more.
      {"a second DA1", {attributes, attributes}, attributes, std::nullopt, true},
  };
  for (const Case& c : cases) {
    QueryAnswers answers;
    std::string keys;
    for (const std::string& bytes : c.reads) keys += answers.take(bytes);
    EXPECT_EQ(answers.complete(), c.complete) << c.name;
    keys += answers.release_held();
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(answers.reported_style(), c.style) << c.name;
  }
}

// After the wait at start only whole answers are taken out: a late answer in one read
// is, and a lone Esc or the start of one passes on at once.
TEST(QueryAnswers, LateAnswersAreTakenOnlyWhole) {
  QueryAnswers answers;
  EXPECT_EQ(answers.take("\033", false), "\033");
  EXPECT_EQ(answers.take("\033P1$r", false), "\033P1$r");
  EXPECT_EQ(answers.take(std::string("x") + steady_bar_report, false), "x");
  EXPECT_EQ(answers.reported_style(), "6");
  EXPECT_FALSE(answers.complete());
  EXPECT_EQ(answers.take(std::string(attributes) + "y", false), "y");
  EXPECT_TRUE(answers.complete());
}

}  // namespace
}  // namespace plaxen
