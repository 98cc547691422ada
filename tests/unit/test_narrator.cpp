// What the page's screen reader hears, over whole runs on the in-memory platform with the
// narrator wired as the page's platform wires it: every key typed with a gap after it (so
// that the program waits, and listens, after each), runs that scroll, and the two stops.
#include "platform/web/narrator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "solver/solver.h"

namespace plaxen::testing {
namespace {

using Lines = std::vector<std::string>;

// The in-memory platform with the page's narrator: told at every wait for a key (a gap in
// the queued keys) and at the end, as the page's platform tells its host.
class ListeningPlatform final : public MemoryPlatform {
 public:
  Lines heard;

  void show(const TextScreen& screen) override {
    MemoryPlatform::show(screen);
    narrator_.shown(screen);
  }
  Key read_key() override {
    if (!key_waiting()) hear(narrator_.waiting());
    const Key key = MemoryPlatform::read_key();
    narrator_.key_read(key);
    return key;
  }
  void finish(const TextScreen& screen) override {
    MemoryPlatform::finish(screen);
    hear(narrator_.ended(screen));
  }

 private:
  void hear(const Lines& lines) { heard.insert(heard.end(), lines.begin(), lines.end()); }
  web::Narrator narrator_;
};

constexpr Key ctrl_c{Key::Kind::character, 3};

// A whole run, the dialogue, the march and the end, with the keys `type` queues.
template <typename Type>
Lines heard_in_run(Type type) {
  ListeningPlatform platform;
  type(platform);
  Console console{platform};
  start_console(console);
  try {
    run_equation_dialogue(console);
    run_farewell_march(console);
  } catch (const ProgramEnd&) {
  }
  finish_run(console);
  return platform.heard;
}

Lines heard_typing(const Lines& lines) {
  return heard_in_run([&](MemoryPlatform& platform) { platform.type_lines(lines); });
}

std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What rows of a scenario are heard as: a prompt, then its entry once it is ended; any
// other row as it stands.
Lines told(const std::vector<scenarios::Row>& rows) {
  Lines lines;
  const std::regex prompt("([abc] \\?) (.*)");
  for (const scenarios::Row& row : rows) {
    std::smatch parts;
    if (std::regex_match(row.text, parts, prompt)) {
      lines.push_back(parts[1]);
      if (parts[2].length() > 0) lines.push_back(parts[2]);
    } else {
      lines.push_back(without_trailing_blanks(row.text));
    }
  }
  return lines;
}

Lines joined(Lines first, const Lines& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The title and the first instruction, then `count` rejected entries of "x" at the first
// prompt: enough of them scroll the screen.
Lines rejections_heard(int count) {
  Lines lines = told({scenarios::standard_run().rows[0], scenarios::standard_run().rows[1]});
  for (int i = 0; i < count; ++i) lines = joined(lines, {"a ?", "x", "Redo from start"});
  return lines;
}

Lines rejections_typed(int count) { return Lines(static_cast<std::size_t>(count), "x"); }

// "" when `heard` is `expected`; else the first line where they part.
std::string difference(const Lines& heard, const Lines& expected) {
  for (std::size_t i = 0; i < std::max(heard.size(), expected.size()); ++i) {
    const std::string got = i < heard.size() ? '"' + heard[i] + '"' : "nothing";
    const std::string want = i < expected.size() ? '"' + expected[i] + '"' : "nothing";
    if (got != want) return "line " + std::to_string(i + 1) + ": " + got + ", expected " + want;
  }
  return "";
}

class WholeRuns : public ::testing::TestWithParam<scenarios::Scenario> {};

// Each row once, in the order it comes; the farewell once the march is over, without the
// hearts it hides.
TEST_P(WholeRuns, TellEachLineOnce) {
  const scenarios::Scenario& s = GetParam();
  EXPECT_EQ(difference(heard_typing(s.lines), joined(told(s.rows), {scenarios::farewell_words})),
            "");
}

INSTANTIATE_TEST_SUITE_P(Narrator, WholeRuns,
                         ::testing::Values(scenarios::standard_run(), scenarios::no_solution(),
                                           scenarios::retries()),
                         CaseName());

// Ten rejected entries take 30 rows: the screen scrolls at each later line, and the rows
// that move up are not heard again.
TEST(Narrator, ScrollingTellsOnlyTheNewLines) {
  const scenarios::Scenario standard = scenarios::standard_run();
  const Lines typed = joined(rejections_typed(10), standard.lines);
  const Lines all = told(standard.rows);
  const Lines rest(all.begin() + 2, all.end());
  EXPECT_EQ(difference(heard_typing(typed),
                       joined(joined(rejections_heard(10), rest), {scenarios::farewell_words})),
            "");
}

// Editing keys change the entry without a word; Enter tells what the entry holds then.
TEST(Narrator, AnEditedEntryIsToldOnceWhenEntered) {
  const scenarios::Scenario standard = scenarios::standard_run();
  const Lines heard = heard_in_run([&](MemoryPlatform& platform) {
    for (const char* key : {"7", "2", "\x08", "3", "\x1b", "4", "\x08", "1", "\r"}) {
      platform.type(key);
      platform.gap();
    }
    platform.type_lines(Lines(standard.lines.begin() + 1, standard.lines.end()));
  });
  EXPECT_EQ(difference(heard, joined(told(standard.rows), {scenarios::farewell_words})), "");
}

// A stop: the entry with "*Break*" after it, or the report, then the closing line; at the
// foot of a scrolled screen the report scrolls the whole screen, and nothing is told twice.
struct Stop {
  const char* name;
  int rejections;
  Lines lines;   // each ended by Enter
  bool ctrl_c;   // typed "12" and Ctrl-C after the lines
  Lines report;  // the last lines heard; a report as a regular expression
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class Stops : public ::testing::TestWithParam<Stop> {};

TEST_P(Stops, TellTheReportAndTheClosingLineOnce) {
  const Stop& stop = GetParam();
  const Lines heard = heard_in_run([&](MemoryPlatform& platform) {
    platform.type_lines(joined(rejections_typed(stop.rejections), stop.lines));
    if (stop.ctrl_c) {
      platform.type("1");
      platform.gap();
      platform.type("2");
      platform.gap();
      platform.press(ctrl_c);
      platform.gap();
    }
    platform.type("k");
  });
  const Lines entries = told(scenarios::dialogue_rows({"1E20", "0", "0", "0", "1E20", "0"}));
  Lines expected = rejections_heard(stop.rejections);
  if (stop.ctrl_c) {
    expected = joined(expected, {"a ?", "1", "b ?", "1", "c ?"});
  } else {
    expected = joined(expected, Lines(entries.begin() + 2, entries.end()));
  }
  ASSERT_EQ(heard.size(), expected.size() + stop.report.size()) << stop.name;
  EXPECT_EQ(Lines(heard.begin(), heard.begin() + static_cast<long>(expected.size())), expected);
  for (std::size_t i = 0; i < stop.report.size(); ++i) {
    EXPECT_TRUE(std::regex_match(heard[expected.size() + i], std::regex(stop.report[i])))
        << stop.name << ": " << heard[expected.size() + i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Narrator, Stops,
    ::testing::Values(
        Stop{"break", 0, {"1", "1"}, true, {"12\\*Break\\*", scenarios::closing_line}},
        Stop{"overflow",
             0,
             {"1E20", "0", "0", "0", "1E20", "0"},
             false,
             {scenarios::overflow_report, scenarios::closing_line}},
        Stop{"overflow at the foot",
             8,
             {"1E20", "0", "0", "0", "1E20", "0"},
             false,
             {scenarios::overflow_report, scenarios::closing_line}}),
    CaseName());

}  // namespace
}  // namespace plaxen::testing
