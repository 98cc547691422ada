// Every text of the decimal-to-binary corpus that fits a typed line goes through
// parse_number. Its results are those of the exact model of the conversion; where they are
// not the correctly rounded binary32 of the corpus (digits dropped after the 18th, rounding
// twice), the model is what confirms them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "exact_parse.h"
#include "number/bit_cast.h"
#include "number/number.h"

namespace plaxen {
namespace {

constexpr std::size_t line_limit = 255;
constexpr std::uint32_t infinity_bits = 0x7F800000;

// A corpus line: binary16, binary32 and binary64 bits in hexadecimal, then the text.
struct CorpusEntry {
  std::uint32_t single_bits;
  std::string text;
};

std::vector<CorpusEntry> read_corpus() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(PLAXEN_TESTDATA_DIR) +
                                                               "/parse-number-fxx")) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<CorpusEntry> corpus;
  for (const auto& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (line.size() < 31 || line[4] != ' ' || line[13] != ' ' || line[30] != ' ') {
        ADD_FAILURE() << "malformed line in " << file << ": " << line;
        continue;
      }
      corpus.push_back({static_cast<std::uint32_t>(std::stoul(line.substr(5, 8), nullptr, 16)),
                        line.substr(31)});
    }
  }
  return corpus;
}

// The codes of a plain decimal; any other code may end the number and stay in the rest.
bool plain_decimal(const std::string& text) {
  return text.find_first_not_of("0123456789+-.eEdD") == std::string::npos;
}

TEST(ParseCorpus, EveryTypableTextAgreesWithTheExactModel) {
  const std::vector<CorpusEntry> corpus = read_corpus();
  ASSERT_GT(corpus.size(), 20000u);
  std::size_t read = 0, too_long = 0, correctly_rounded = 0, overflow_for_infinity = 0,
              confirmed = 0, other_codes = 0, failures = 0;
  for (const CorpusEntry& entry : corpus) {
    if (entry.text.size() > line_limit) {
      ++too_long;
      continue;
    }
    ++read;
    const ParsedNumber parsed = parse_number(entry.text);
    const exact::ExactResult model = exact::exact_parse(entry.text);
    const std::uint32_t bits = plaxen::bit_cast<std::uint32_t>(parsed.value);
    const auto rest_offset = static_cast<std::size_t>(parsed.rest.data() - entry.text.data());
    const bool as_model = parsed.error == model.error && rest_offset == model.rest_offset &&
                          (parsed.error != NumberError::none || bits == model.bits);
    const bool valid = parsed.error != NumberError::none || parsed.rest.empty();
    if (!as_model || (!valid && plain_decimal(entry.text)) ||
        parsed.error == NumberError::suffix_mismatch) {
      if (++failures <= 20) {
        ADD_FAILURE() << "[" << entry.text << "] error " << static_cast<int>(parsed.error)
                      << " bits " << std::hex << bits << " rest [" << parsed.rest
                      << "]; model error " << std::dec << static_cast<int>(model.error) << " bits "
                      << std::hex << model.bits << std::dec << " rest at " << model.rest_offset;
      }
      continue;
    }
    if (!valid) ++other_codes;
    if (parsed.error == NumberError::none && bits == entry.single_bits) {
      ++correctly_rounded;
    } else if (parsed.error == NumberError::overflow &&
               (entry.single_bits & 0x7FFFFFFF) == infinity_bits) {
      ++overflow_for_infinity;
    } else {
      ++confirmed;
    }
  }
  EXPECT_EQ(failures, 0u);
  std::cout << "corpus: " << read << " texts read (" << too_long << " longer than " << line_limit
            << " left out); " << correctly_rounded << " give the correctly rounded binary32, "
            << overflow_for_infinity << " answer Overflow where it is infinite, " << confirmed
            << " differ from it and are confirmed by the exact model; " << other_codes
            << " hold codes outside the entry grammar and leave a rest\n";
}

}  // namespace
}  // namespace plaxen
