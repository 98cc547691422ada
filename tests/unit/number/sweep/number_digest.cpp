// The number format over every Nth bit pattern and the parser over texts read from files,
// reduced to one digest of all results each, so that two builds of the same code (the
// native program and the WebAssembly under node) can be compared line for line.
//
//   number_digest STRIDE PATH...
//
// A pattern's result is its bits and number_text's characters; a text's result is
// parse_number's error, value bits and the length of the rest. A PATH is a file or a
// folder (its files, in name order): a file of the decimal-to-binary corpus (its lines
// hold three bit fields, then the text) gives each line's text; any other file is one raw
// input, as the fuzz corpus holds them. Texts are cut to a typed line's 255 bytes.
// Prints the counts and the digests; exits 1 when a PATH gives no text, 2 on a bad command
// line.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "number/bit_cast.h"
#include "number/number.h"

namespace {

constexpr std::uint64_t all_patterns = std::uint64_t{1} << 32;
constexpr std::size_t line_limit = 255;

// FNV-1a, 64 bits: any change of any result changes it with overwhelming likelihood.
class Digest {
 public:
  void add(std::string_view bytes) {
    for (const char byte : bytes) {
      value_ = (value_ ^ static_cast<unsigned char>(byte)) * 0x100000001B3u;
    }
  }
  void add(std::uint32_t word) {
    const char bytes[4] = {static_cast<char>(word), static_cast<char>(word >> 8),
                           static_cast<char>(word >> 16), static_cast<char>(word >> 24)};
    add(std::string_view(bytes, 4));
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325u;
};

// The strided sweep's patterns: from stride / 2 in steps of stride, the finite ones.
std::uint64_t format_patterns(std::uint64_t stride, Digest& digest) {
  std::uint64_t count = 0;
  for (std::uint64_t pattern = stride / 2; pattern < all_patterns; pattern += stride) {
    const auto bits = static_cast<std::uint32_t>(pattern);
    if ((bits & 0x7F800000) == 0x7F800000) continue;
    digest.add(bits);
    digest.add(plaxen::number_text(plaxen::bit_cast<plaxen::Single>(bits)));
    digest.add("\n");
    ++count;
  }
  return count;
}

void parse_text(std::string_view text, Digest& digest) {
  text = text.substr(0, line_limit);
  const plaxen::ParsedNumber parsed = plaxen::parse_number(text);
  const bool valid = parsed.error == plaxen::NumberError::none;
  digest.add(static_cast<std::uint32_t>(parsed.error));
  digest.add(valid ? plaxen::bit_cast<std::uint32_t>(parsed.value) : 0u);
  digest.add(static_cast<std::uint32_t>(parsed.rest.size()));
}

// A corpus line: "hhhh ssssssss dddddddddddddddd text".
bool corpus_line(std::string_view line) {
  return line.size() >= 31 && line[4] == ' ' && line[13] == ' ' && line[30] == ' ';
}

std::uint64_t parse_file(const std::filesystem::path& file, Digest& digest) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.extension() != ".txt" || !corpus_line(bytes)) {
    parse_text(bytes, digest);
    return 1;
  }
  std::uint64_t count = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string_view line = std::string_view(bytes).substr(start, end - start);
    if (corpus_line(line)) {
      parse_text(line.substr(31), digest);
      ++count;
    }
    start = end + 1;
  }
  return count;
}

std::uint64_t parse_path(const std::filesystem::path& path, Digest& digest) {
  if (!std::filesystem::is_directory(path)) return parse_file(path, digest);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    if (entry.is_regular_file() && entry.path().extension() != ".md" &&
        entry.path().filename() != "LICENSE") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::uint64_t count = 0;
  for (const auto& file : files) count += parse_file(file, digest);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t stride = 0;
  const std::string_view stride_text = argc > 2 ? argv[1] : "";
  const auto [end, error] =
      std::from_chars(stride_text.data(), stride_text.data() + stride_text.size(), stride);
  if (error != std::errc{} || end != stride_text.data() + stride_text.size() || stride == 0) {
    std::fprintf(stderr, "usage: number_digest STRIDE PATH...\n");
    return 2;
  }
  Digest formats;
  const std::uint64_t patterns = format_patterns(stride, formats);
  std::printf("number_text: %llu patterns, every %llu-th: digest %016llx\n",
              static_cast<unsigned long long>(patterns), static_cast<unsigned long long>(stride),
              static_cast<unsigned long long>(formats.value()));
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    Digest parses;
    const std::uint64_t texts = parse_path(argv[i], parses);
    std::printf("parse_number: %llu texts of %s: digest %016llx\n",
                static_cast<unsigned long long>(texts),
                std::filesystem::path(argv[i]).filename().string().c_str(),
                static_cast<unsigned long long>(parses.value()));
    if (texts == 0) status = 1;
  }
  return status;
}
