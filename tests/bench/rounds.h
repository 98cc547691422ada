// Side-by-side timing: plaxen and its peers each go once over the same inputs per round,
// and the figures are medians over the rounds. A ratio is the median of the per-round
// ratios, so it holds when the machine's speed drifts between rounds: on a shared machine
// the ratios measured in one run are the figures to trust, not the nanoseconds.
//
// Each contender's timed region is its loop over the inputs and nothing else: the inputs
// are made before the first round, and the order of the contenders turns by one each
// round so that none always runs first (on a cold cache or a slower clock).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace plaxen::bench {

// One implementation: a loop over every input of the set.
struct Contender {
  std::string name;
  std::function<void()> run_all;
};

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double seconds_of(const std::function<void()>& run_all) {
  const auto start = std::chrono::steady_clock::now();
  run_all();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A contender whose figure for a round is the seconds it returns (the CPU time a process
// spent, say) rather than the wall time of its call.
struct Measured {
  std::string name;
  std::function<double()> seconds;
};

// One benchmark iteration is one round. contenders[0] is plaxen: the iteration time is its
// round and the counters give, per input, each contender's median time in ns ("<name>_ns")
// and, for each peer, "x_<peer>": peer time / plaxen time, above 1 when plaxen is faster.
inline void compare_measured_in_rounds(benchmark::State& state, std::size_t inputs,
                                       const std::vector<Measured>& contenders) {
  const std::size_t count = contenders.size();
  std::vector<std::vector<double>> seconds(count);
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t i = (round + k) % count;
      seconds[i].push_back(contenders[i].seconds());
    }
    state.SetIterationTime(seconds[0].back());
    ++round;
  }
  const double per_input = 1e9 / static_cast<double>(inputs);
  for (std::size_t i = 0; i < count; ++i) {
    state.counters[contenders[i].name + "_ns"] = median(seconds[i]) * per_input;
    if (i == 0) continue;
    std::vector<double> ratios(round);
    for (std::size_t r = 0; r < round; ++r) ratios[r] = seconds[i][r] / seconds[0][r];
    state.counters["x_" + contenders[i].name] = median(ratios);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs));
}

// The same with each contender timed around its loop over the inputs.
inline void compare_in_rounds(benchmark::State& state, std::size_t inputs,
                              const std::vector<Contender>& contenders) {
  std::vector<Measured> measured;
  for (const Contender& contender : contenders) {
    measured.push_back({contender.name, [&contender] { return seconds_of(contender.run_all); }});
  }
  compare_measured_in_rounds(state, inputs, measured);
}

}  // namespace plaxen::bench
