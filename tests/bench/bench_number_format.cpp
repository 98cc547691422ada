// number_text per call, next to the standard library's conversions on the same values:
// the shortest round-trip form of the Single, and the double with 15 digits in scientific
// form (the cost of a general 16-significant-digit conversion).
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/console.h"

namespace {

// 4096 finite Singles with bit patterns spread evenly over the whole range: both signs,
// every exponent, subnormals included. A fixed xorshift seed keeps the set the same.
const std::vector<plaxen::Single>& sample_values() {
  static const std::vector<plaxen::Single> values = [] {
    std::vector<plaxen::Single> chosen;
    std::uint32_t state = 0x9E3779B9;
    while (chosen.size() < 4096) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const auto value = std::bit_cast<plaxen::Single>(state);
      if (std::isfinite(value)) chosen.push_back(value);
    }
    return chosen;
  }();
  return values;
}

template <typename Convert>
void run_per_value(benchmark::State& state, Convert convert) {
  const auto& values = sample_values();
  std::size_t index = 0;
  for (auto _ : state) {
    convert(values[index]);
    index = (index + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void number_text(benchmark::State& state) {
  run_per_value(state, [](plaxen::Single value) {
    std::string text = plaxen::number_text(value);
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(number_text);

void to_chars_shortest(benchmark::State& state) {
  run_per_value(state, [](plaxen::Single value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(to_chars_shortest);

void to_chars_scientific_15(benchmark::State& state) {
  run_per_value(state, [](plaxen::Single value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(),
                                      static_cast<double>(value), std::chars_format::scientific,
                                      15);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(to_chars_scientific_15);

}  // namespace
