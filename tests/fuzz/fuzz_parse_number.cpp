// Arbitrary bytes, at most a typed line's 255, through parse_number. Aborts when a result
// breaks what every caller relies on: the rest is the tail of the text without leading
// blanks, the error is one of entry's two, a value is finite; small letters read as capitals
// and leading blanks change nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "number/number.h"

namespace {

constexpr std::size_t line_limit = 255;

void require(bool condition, const char* what, const std::string& text) {
  if (condition) return;
  std::fprintf(stderr, "parse_number: %s for the %zu bytes:", what, text.size());
  for (const char code : text) std::fprintf(stderr, " %02X", static_cast<unsigned char>(code));
  std::fprintf(stderr, "\n");
  std::abort();
}

// The same error, value bits and length of rest (both rests end where their texts end).
bool same_result(const plaxen::ParsedNumber& a, const plaxen::ParsedNumber& b) {
  if (a.error != b.error || a.rest.size() != b.rest.size()) return false;
  return a.error != plaxen::NumberError::none ||
         std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

std::string in_capitals(std::string text) {
  for (char& code : text) {
    if (code >= 'a' && code <= 'z') code = static_cast<char>(code - ('a' - 'A'));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), std::min(size, line_limit));
  const plaxen::ParsedNumber parsed = plaxen::parse_number(text);

  const char* const end = text.data() + text.size();
  require(parsed.rest.data() >= text.data() && parsed.rest.data() <= end &&
              parsed.rest.data() + parsed.rest.size() == end,
          "rest is not the tail of the text", text);
  require(parsed.rest.empty() || parsed.rest.front() != ' ', "rest starts with a blank", text);
  require(parsed.error == plaxen::NumberError::none ||
              parsed.error == plaxen::NumberError::overflow ||
              parsed.error == plaxen::NumberError::suffix_mismatch,
          "error is none of the three", text);
  require(parsed.error != plaxen::NumberError::none || std::isfinite(parsed.value),
          "value is not finite", text);

  const std::string capitals = in_capitals(text);
  require(same_result(parsed, plaxen::parse_number(capitals)), "small letters change the result",
          text);
  if (text.size() < line_limit) {
    const std::string indented = " " + text;
    require(same_result(parsed, plaxen::parse_number(indented)),
            "a leading blank changes the result", text);
  }
  return 0;
}
