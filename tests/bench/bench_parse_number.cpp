// parse_number next to std::from_chars(float), fast_float and std::strtof, each over the
// same million entries per set, in rounds (rounds.h). The entries are drawn at random once,
// before the first round, and shuffled, so that no branch predictor learns their order:
//   short      numbers as people type them: a whole number of 1 to 4 digits ("1", "-3",
//              "250") or one with 1 or 2 decimals ("2.5", "0.05", "-12.75"); no exponent
//   plain      1 to 17 digits with a point anywhere, no exponent ("0.0123", "-4471.25")
//   exponent   1 to 17 digits in scientific form ("6.02214076e23", "-1.6e-19")
//   long       18 to 25 digits with a point anywhere, half of them with an exponent
// Every value lies well inside the Single range, so no contender meets an error, and every
// contender reads each whole entry (checked before the rounds).
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "number/number.h"
#include "rounds.h"

namespace {

using plaxen::bench::Contender;

constexpr std::size_t entries_per_set = 1'000'000;
constexpr int rounds = 11;

class EntryMaker {
 public:
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // `count` digits, the first of them not zero.
  std::string digits(int count) {
    std::string text(1, static_cast<char>('0' + uniform(1, 9)));
    for (int i = 1; i < count; ++i) text += static_cast<char>('0' + uniform(0, 9));
    return text;
  }

  // A minus sign one time in four.
  std::string sign() { return uniform(0, 3) == 0 ? "-" : ""; }

  // Signed digits with a point after `whole` of them ("0." before them when there are none).
  std::string with_point(int count, int whole) {
    const std::string all = digits(count);
    const auto split = static_cast<std::size_t>(whole);
    if (whole == 0) return sign() + "0." + all;
    if (whole == count) return sign() + all;
    return sign() + all.substr(0, split) + '.' + all.substr(split);
  }

  std::mt19937_64& random() { return random_; }

 private:
  std::mt19937_64 random_{20261223};
};

std::string short_entry(EntryMaker& make) {
  if (make.uniform(0, 1) == 0) return make.sign() + make.digits(make.uniform(1, 4));
  const int whole = make.uniform(0, 3);
  std::string text = make.sign() + (whole == 0 ? "0" : make.digits(whole)) + '.';
  for (int i = make.uniform(1, 2); i > 0; --i) text += static_cast<char>('0' + make.uniform(0, 9));
  return text;
}

std::string plain_entry(EntryMaker& make) {
  const int count = make.uniform(1, 17);
  return make.with_point(count, make.uniform(0, count));
}

std::string exponent_entry(EntryMaker& make) {
  return make.with_point(make.uniform(1, 17), 1) + 'e' + std::to_string(make.uniform(-37, 37));
}

std::string long_entry(EntryMaker& make) {
  const int count = make.uniform(18, 25);
  std::string text = make.with_point(count, make.uniform(0, count));
  if (make.uniform(0, 1) == 0) text += 'e' + std::to_string(make.uniform(-20, 12));
  return text;
}

// The entries of a set in one block of characters, each followed by a NUL for strtof.
struct EntrySet {
  std::string characters;
  std::vector<std::string_view> entries;
};

EntrySet make_set(std::string (*entry)(EntryMaker&)) {
  EntryMaker make;
  std::vector<std::string> texts(entries_per_set);
  for (std::string& text : texts) text = entry(make);
  std::shuffle(texts.begin(), texts.end(), make.random());
  EntrySet set;
  for (const std::string& text : texts) set.characters += text + '\0';
  const char* at = set.characters.data();
  for (const std::string& text : texts) {
    set.entries.emplace_back(at, text.size());
    at += text.size() + 1;
  }
  return set;
}

// Whether every contender reads the whole of every entry without an error.
bool all_read_whole(const std::vector<std::string_view>& entries) {
  return std::all_of(entries.begin(), entries.end(), [](std::string_view text) {
    const plaxen::ParsedNumber parsed = plaxen::parse_number(text);
    float value = 0;
    const char* end = text.data() + text.size();
    const auto standard = std::from_chars(text.data(), end, value);
    const auto fast = fast_float::from_chars(text.data(), end, value);
    char* strtof_end = nullptr;
    std::strtof(text.data(), &strtof_end);
    return parsed.error == plaxen::NumberError::none && parsed.rest.empty() &&
           standard.ptr == end && standard.ec == std::errc{} && fast.ptr == end &&
           fast.ec == std::errc{} && strtof_end == end;
  });
}

std::vector<Contender> parse_contenders(const std::vector<std::string_view>& entries) {
  return {
      {"plaxen",
       [&entries] {
         for (std::string_view text : entries) {
           const plaxen::ParsedNumber parsed = plaxen::parse_number(text);
           benchmark::DoNotOptimize(parsed.value);
           benchmark::DoNotOptimize(parsed.error);
         }
       }},
      {"from_chars",
       [&entries] {
         for (std::string_view text : entries) {
           float value;
           const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
           benchmark::DoNotOptimize(value);
           benchmark::DoNotOptimize(result.ec);
         }
       }},
      {"fast_float",
       [&entries] {
         for (std::string_view text : entries) {
           float value;
           const auto result =
               fast_float::from_chars(text.data(), text.data() + text.size(), value);
           benchmark::DoNotOptimize(value);
           benchmark::DoNotOptimize(result.ec);
         }
       }},
      {"strtof",
       [&entries] {
         for (std::string_view text : entries) {
           char* end = nullptr;
           const float value = std::strtof(text.data(), &end);
           benchmark::DoNotOptimize(value);
           benchmark::DoNotOptimize(end);
         }
       }},
  };
}

void parse_entries(benchmark::State& state, std::string (*entry)(EntryMaker&)) {
  const EntrySet set = make_set(entry);
  if (!all_read_whole(set.entries)) {
    state.SkipWithError("an entry is not read whole by every contender");
    return;
  }
  plaxen::bench::compare_in_rounds(state, set.entries.size(), parse_contenders(set.entries));
}

BENCHMARK_CAPTURE(parse_entries, short, short_entry)
    ->UseManualTime()
    ->Iterations(rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse_entries, plain, plain_entry)
    ->UseManualTime()
    ->Iterations(rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse_entries, exponent, exponent_entry)
    ->UseManualTime()
    ->Iterations(rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse_entries, long, long_entry)
    ->UseManualTime()
    ->Iterations(rounds)
    ->Unit(benchmark::kMillisecond);

}  // namespace
