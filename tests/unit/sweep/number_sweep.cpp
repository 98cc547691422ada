// Runs every finite Single bit pattern (or every Nth) through number_text and has the
// independent oracle judge each text. Prints the count checked, the number of failures and
// the first few of them; exits 1 on any failure, 2 on a bad command line.
//
//   number_sweep [--stride N] [--threads N]
//
// A stride above 1 starts at the fixed offset N / 2 and steps through the whole 32-bit
// range, so the subset holds both signs and every exponent.
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "number_oracle.h"

namespace {

constexpr std::uint64_t all_patterns = std::uint64_t{1} << 32;
constexpr std::uint64_t chunk_size = std::uint64_t{1} << 16;  // indices per work item
constexpr std::size_t failures_shown = 10;

struct Options {
  std::uint64_t stride = 1;
  unsigned threads = 0;  // 0: one per hardware thread
};

struct Failure {
  std::uint32_t bits;
  std::string text;
  std::string_view reason;
};

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t failed = 0;
  std::vector<Failure> first_failures;
};

bool read_count(std::string_view text, std::uint64_t& count) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc{} && end == text.data() + text.size() && count > 0;
}

bool read_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    std::uint64_t count = 0;
    if (i + 1 >= argc || !read_count(argv[i + 1], count)) return false;
    if (name == "--stride" && count <= all_patterns) {
      options.stride = count;
    } else if (name == "--threads" && count <= 1024) {
      options.threads = static_cast<unsigned>(count);
    } else {
      return false;
    }
  }
  return true;
}

// Checks the patterns offset + i x stride for i in [first, last).
void check_indices(std::uint64_t first, std::uint64_t last, const Options& options,
                   plaxen::testing::NumberOracle& oracle, Tally& tally) {
  const std::uint64_t offset = options.stride / 2;
  for (std::uint64_t i = first; i < last; ++i) {
    const auto bits = static_cast<std::uint32_t>(offset + i * options.stride);
    if ((bits & 0x7F800000) == 0x7F800000) continue;  // infinities and NaNs
    ++tally.checked;
    std::string text = plaxen::number_text(std::bit_cast<plaxen::Single>(bits));
    const std::string_view reason = oracle.fault(bits, text);
    if (reason.empty()) continue;
    ++tally.failed;
    if (tally.first_failures.size() < failures_shown) {
      tally.first_failures.push_back({bits, std::move(text), reason});
    }
  }
}

Tally sweep(const Options& options, unsigned threads) {
  const std::uint64_t offset = options.stride / 2;
  const std::uint64_t indices = (all_patterns - offset + options.stride - 1) / options.stride;
  std::atomic<std::uint64_t> next_chunk{0};
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> workers;
  for (Tally& tally : tallies) {
    workers.emplace_back([&] {
      plaxen::testing::NumberOracle oracle;
      for (;;) {
        const std::uint64_t first = next_chunk.fetch_add(chunk_size);
        if (first >= indices) return;
        check_indices(first, std::min(first + chunk_size, indices), options, oracle, tally);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  Tally total;
  for (Tally& tally : tallies) {
    total.checked += tally.checked;
    total.failed += tally.failed;
    for (Failure& failure : tally.first_failures) total.first_failures.push_back(failure);
  }
  std::sort(total.first_failures.begin(), total.first_failures.end(),
            [](const Failure& a, const Failure& b) { return a.bits < b.bits; });
  if (total.first_failures.size() > failures_shown) total.first_failures.resize(failures_shown);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!read_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: number_sweep [--stride N] [--threads N]\n");
    return 2;
  }
  const unsigned threads =
      options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());

  const auto start = std::chrono::steady_clock::now();
  const Tally total = sweep(options, threads);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  for (const Failure& failure : total.first_failures) {
    std::printf("FAIL %08X \"%s\": %.*s\n", failure.bits, failure.text.c_str(),
                static_cast<int>(failure.reason.size()), failure.reason.data());
  }
  std::printf("number_sweep: stride %llu, %u threads, %.1f s\n",
              static_cast<unsigned long long>(options.stride), threads, elapsed.count());
  std::printf("%llu values checked, %llu failures\n",
              static_cast<unsigned long long>(total.checked),
              static_cast<unsigned long long>(total.failed));
  return total.failed == 0 ? 0 : 1;
}
