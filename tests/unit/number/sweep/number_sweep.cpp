// Runs every finite Single bit pattern (or every Nth) through number_text and has the
// independent oracle judge each text. Prints the count checked in each family, the number
// of failures and the first few of them; exits 1 on any failure, 2 on a bad command line.
//
//   number_sweep [--stride N] [--boundaries] [--threads N]
//
// A stride above 1 starts at the fixed offset N / 2 and steps through the whole 32-bit
// range, so the subset holds both signs and every exponent. --boundaries adds, whole, the
// families where a fault of the format would hide between strided patterns (see
// boundary_families).
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "number/bit_cast.h"
#include "number/number.h"
#include "number_oracle.h"

namespace {

constexpr std::uint64_t all_patterns = std::uint64_t{1} << 32;
constexpr std::uint64_t chunk_size = std::uint64_t{1} << 16;  // indices per work item
constexpr std::size_t failures_shown = 10;

struct Options {
  std::uint64_t stride = 1;
  bool boundaries = false;
  unsigned threads = 0;  // 0: one per hardware thread
};

// A set of patterns to check: the pattern of each index below `count`.
struct Family {
  const char* name;
  std::uint64_t count;
  std::function<std::uint32_t(std::uint64_t)> pattern;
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
    if (name == "--boundaries") {
      options.boundaries = true;
      --i;
      continue;
    }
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

// The positive Single nearest to the decimal `text` (correctly rounded by strtof).
std::uint32_t nearest(const std::string& text) {
  return plaxen::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr));
}

// Every positive Single that is exactly a tie of rounding to 7 significant digits,
// (D + 1/2) x 10^q with 10^6 <= D < 10^7. With n = 2D + 1 (odd), the value is
// n x 5^q x 2^(q-1): for q >= 0 the odd significand n x 5^q must stay below 2^24 (so q is
// 0 or 1); for q < 0 it is n / 5^-q, so 5^-q must divide n (so q >= -10).
std::vector<std::uint32_t> exact_ties() {
  std::vector<std::uint32_t> ties;
  constexpr std::uint64_t first_n = 2'000'001;
  constexpr std::uint64_t last_n = 19'999'999;
  for (int q = 1; q >= -10; --q) {
    std::uint64_t five = 1;
    for (int k = 0; k < (q < 0 ? -q : q); ++k) five *= 5;
    for (std::uint64_t n = first_n; n <= last_n; n += 2) {
      if (q < 0 && n % five != 0) continue;
      const std::uint64_t significand = q < 0 ? n / five : n * five;
      if (significand >= (std::uint64_t{1} << 24)) break;
      const float value = std::ldexp(static_cast<float>(significand), q - 1);
      ties.push_back(plaxen::bit_cast<std::uint32_t>(value));
    }
  }
  return ties;
}

// The positive patterns around each decimal edge of the format, for every decimal
// exponent a Single reaches: the powers of ten, the largest 7-digit value below them
// (where rounding carries into a new digit), the 4999999/5000000 edge of the leading
// digit, and the halves between them; and the ends of the normal range.
std::vector<std::uint32_t> decimal_edges() {
  constexpr std::array<const char*, 7> digits = {"1",        "1.0000005", "9.999999", "9.9999995",
                                                 "4.999999", "4.9999995", "5"};
  constexpr int neighbours = 32;  // patterns on each side of an edge
  std::vector<std::uint32_t> centres = {0x00800000, 0x7F7FFFFF};
  for (int exponent = -46; exponent <= 39; ++exponent) {
    for (const char* d : digits)
      centres.push_back(nearest(std::string(d) + "e" + std::to_string(exponent)));
  }
  std::vector<std::uint32_t> edges;
  for (const std::uint32_t centre : centres) {
    if (centre == 0 || centre >= 0x7F800000) continue;  // out of range
    const std::uint32_t low = centre > neighbours ? centre - neighbours : 1;
    for (std::uint32_t bits = low; bits <= centre + neighbours && bits < 0x7F800000; ++bits) {
      edges.push_back(bits);
    }
  }
  return edges;
}

// The families that --boundaries adds, each with both signs: every subnormal (and the
// zeros), every exact tie with its neighbours on either side, and the decimal edges.
std::vector<Family> boundary_families() {
  auto ties = std::make_shared<std::vector<std::uint32_t>>(exact_ties());
  auto edges = std::make_shared<std::vector<std::uint32_t>>(decimal_edges());
  const auto sign = [](std::uint64_t i) { return static_cast<std::uint32_t>(i & 1) << 31; };
  return {
      {"subnormals", std::uint64_t{1} << 24,
       [sign](std::uint64_t i) { return sign(i) | static_cast<std::uint32_t>(i >> 1); }},
      {"ties", ties->size() * 6,
       [ties, sign](std::uint64_t i) {
         const std::uint32_t tie = (*ties)[static_cast<std::size_t>(i / 6)];
         return sign(i) | (tie + static_cast<std::uint32_t>(i / 2 % 3) - 1);
       }},
      {"decimal edges", edges->size() * 2,
       [edges, sign](std::uint64_t i) {
         return sign(i) | (*edges)[static_cast<std::size_t>(i / 2)];
       }},
  };
}

Family strided(std::uint64_t stride) {
  const std::uint64_t offset = stride / 2;
  return {"strided", (all_patterns - offset + stride - 1) / stride,
          [offset, stride](std::uint64_t i) {
            return static_cast<std::uint32_t>(offset + i * stride);
          }};
}

// Checks the patterns of indices [first, last) of `family`.
void check_indices(const Family& family, std::uint64_t first, std::uint64_t last,
                   plaxen::testing::NumberOracle& oracle, Tally& tally) {
  for (std::uint64_t i = first; i < last; ++i) {
    const std::uint32_t bits = family.pattern(i);
    if ((bits & 0x7F800000) == 0x7F800000) continue;  // infinities and NaNs
    ++tally.checked;
    std::string text = plaxen::number_text(plaxen::bit_cast<plaxen::Single>(bits));
    const std::string_view reason = oracle.fault(bits, text);
    if (reason.empty()) continue;
    ++tally.failed;
    if (tally.first_failures.size() < failures_shown) {
      tally.first_failures.push_back({bits, std::move(text), reason});
    }
  }
}

Tally sweep(const Family& family, unsigned threads) {
  std::atomic<std::uint64_t> next_chunk{0};
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> workers;
  for (Tally& tally : tallies) {
    workers.emplace_back([&] {
      plaxen::testing::NumberOracle oracle;
      for (;;) {
        const std::uint64_t first = next_chunk.fetch_add(chunk_size);
        if (first >= family.count) return;
        check_indices(family, first, std::min(first + chunk_size, family.count), oracle, tally);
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
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!read_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: number_sweep [--stride N] [--boundaries] [--threads N]\n");
    return 2;
  }
  const unsigned threads =
      options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());

  std::vector<Family> families = {strided(options.stride)};
  if (options.boundaries) {
    for (Family& family : boundary_families()) families.push_back(std::move(family));
  }
  const auto start = std::chrono::steady_clock::now();
  Tally total;
  for (const Family& family : families) {
    const Tally tally = sweep(family, threads);
    std::printf("%-14s %llu values checked, %llu failures\n", family.name,
                static_cast<unsigned long long>(tally.checked),
                static_cast<unsigned long long>(tally.failed));
    total.checked += tally.checked;
    total.failed += tally.failed;
    total.first_failures.insert(total.first_failures.end(), tally.first_failures.begin(),
                                tally.first_failures.end());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::sort(total.first_failures.begin(), total.first_failures.end(),
            [](const Failure& a, const Failure& b) { return a.bits < b.bits; });
  if (total.first_failures.size() > failures_shown) total.first_failures.resize(failures_shown);

  for (const Failure& failure : total.first_failures) {
    std::printf("FAIL %08X \"%s\": %.*s\n", failure.bits, failure.text.c_str(),
                static_cast<int>(failure.reason.size()), failure.reason.data());
  }
  std::printf("number_sweep: stride %llu%s, %u threads, %.1f s\n",
              static_cast<unsigned long long>(options.stride),
              options.boundaries ? " and the boundary families" : "", threads, elapsed.count());
  std::printf("%llu values checked, %llu failures\n",
              static_cast<unsigned long long>(total.checked),
              static_cast<unsigned long long>(total.failed));
  return total.failed == 0 ? 0 : 1;
}
