// parse_number per call next to std::strtof on the same typical entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"

namespace {

const std::vector<std::string> typical_entries = {
    "1",   "-2.5",          "3.14159", "1E10",          "0.001",    "123456.7",
    "42",  "6.02214076E23", "1.6E-19", "-0.5",          "99999.99", "2.718281828",
    "-17", "0.1",           "1000000", "-3.4028235E38", "7.5",      "12345678",
};

void parse_number_per_call(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& entry : typical_entries) {
      benchmark::DoNotOptimize(plaxen::parse_number(entry));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typical_entries.size()));
}
BENCHMARK(parse_number_per_call);

void strtof_per_call(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& entry : typical_entries) {
      char* end = nullptr;
      benchmark::DoNotOptimize(std::strtof(entry.c_str(), &end));
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typical_entries.size()));
}
BENCHMARK(strtof_per_call);

}  // namespace
