// number_text next to the other formatters of a float, each over the same million values in
// rounds (rounds.h): std::to_chars in scientific form with 6 digits after the point (7
// significant digits, as number_text prints: the like-for-like peer), std::to_chars
// shortest, and {fmt} shortest ("{}") and scientific ("{:.6e}"), with compiled format
// strings. The values are finite Singles with random bit patterns: both signs, every
// exponent, subnormals included, drawn once before the first round.
#include <benchmark/benchmark.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "number/bit_cast.h"
#include "number/number.h"
#include "rounds.h"

namespace {

using plaxen::bench::Contender;

constexpr std::size_t values_per_set = 1'000'000;
constexpr int rounds = 11;

std::vector<plaxen::Single> random_singles() {
  std::mt19937 random(0x9E3779B9);
  std::vector<plaxen::Single> values;
  values.reserve(values_per_set);
  while (values.size() < values_per_set) {
    const auto value = plaxen::bit_cast<plaxen::Single>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// A formatter that writes into a buffer and returns the end of its text.
template <typename Format>
Contender formatter(std::string name, const std::vector<plaxen::Single>& values, Format format) {
  return {std::move(name), [&values, format] {
            for (const plaxen::Single value : values) {
              std::array<char, 32> text;
              benchmark::DoNotOptimize(format(text.data(), value));
              benchmark::DoNotOptimize(text);
            }
          }};
}

std::vector<Contender> format_contenders(const std::vector<plaxen::Single>& values) {
  return {
      {"plaxen",
       [&values] {
         for (const plaxen::Single value : values) {
           std::string text = plaxen::number_text(value);
           benchmark::DoNotOptimize(text);
         }
       }},
      formatter(
          "to_chars_sci6", values,
          [](char* text, float value) {
            return std::to_chars(text, text + 32, value, std::chars_format::scientific, 6).ptr;
          }),
      formatter("to_chars_shortest", values,
                [](char* text, float value) { return std::to_chars(text, text + 32, value).ptr; }),
      formatter(
          "fmt_shortest", values,
          [](char* text, float value) { return fmt::format_to(text, FMT_COMPILE("{}"), value); }),
      formatter("fmt_sci6", values,
                [](char* text, float value) {
                  return fmt::format_to(text, FMT_COMPILE("{:.6e}"), value);
                }),
  };
}

void format_values(benchmark::State& state) {
  const std::vector<plaxen::Single> values = random_singles();
  plaxen::bench::compare_in_rounds(state, values.size(), format_contenders(values));
}
BENCHMARK(format_values)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);

}  // namespace
