// Number entry's conversion: the typed text to a Single. The decimal scaling is done in
// extended precision and its result rounded twice, to a double and then to a Single: that
// one route, not correct rounding, decides an entry's bits, the same on every machine.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "console/bit_cast.h"
#include "console/console.h"
#include "console/extended.h"
#include "console/ten_powers.h"

namespace plaxen {
namespace {

constexpr int end_of_text = -1;
constexpr int significand_digits = 18;  // the digits of M; 10^18 < 2^64
constexpr int exponent_limit = 32767;   // a typed exponent saturates here
constexpr int lowest_scale = -346;      // E is limited to these; beyond them every value
constexpr int highest_scale = 314;      // is far outside the double range anyway

constexpr std::array<std::uint64_t, significand_digits + 1> powers_of_ten = [] {
  std::array<std::uint64_t, significand_digits + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

bool is_digit(int code) {
  return code >= '0' && code <= '9';
}

// Reads the text one code at a time; lower-case letters read as capitals. Codes are 0 to
// 255, the end of the text is `end_of_text`.
class Reader {
 public:
  explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  int peek() const {
    if (at_ == end_) return end_of_text;
    const int code = static_cast<unsigned char>(*at_);
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
  }
  // The next code after any blanks, which are passed over, as it stands: for the signs,
  // the suffixes and "&", which have no small letters.
  int symbol_after_blanks() {
    skip_blanks();
    return at_ == end_ ? end_of_text : static_cast<unsigned char>(*at_);
  }
  void advance() { ++at_; }
  void skip_blanks() {
    while (at_ != end_ && *at_ == ' ') ++at_;
  }
  std::string_view remaining() const { return {at_, static_cast<std::size_t>(end_ - at_)}; }
  // The raw position, for the significand's loop, which reads the characters directly.
  const char*& position() { return at_; }
  const char* end() const { return end_; }

 private:
  const char* at_;
  const char* end_;
};

// What the decimal grammar took from the text.
struct DecimalNumber {
  bool negative = false;
  bool has_digit = false;  // any digit, zeros included
  bool has_point = false;
  bool has_exponent_letter = false;
  std::uint64_t leading_digits = 0;  // the first significant digits, at most 18 of them
  int leading_count = 0;
  std::int64_t point_position = 0;  // k: the significand is 0.d1d2d3... x 10^k
  int exponent = 0;                 // the typed exponent, saturated at +-32767
};

// The digit's value, or 10 or more for any other code.
unsigned digit_value(char code) {
  return static_cast<unsigned>(static_cast<unsigned char>(code)) - '0';
}

// Digits with at most one point, blanks passed over. A second point ends the significand;
// before any digit it is taken into the number, after a digit it is left in the text. The
// loops read the characters directly, with the state in locals: first the zeros before the
// first significant digit (they move k only after the point), then the significant digits
// before the point, which k counts, and those after it.
void read_significand(Reader& in, DecimalNumber& number) {
  const char*& at = in.position();
  const char* const end = in.end();
  bool has_digit = false;
  bool has_point = false;
  std::int64_t point_position = 0;
  for (; at != end; ++at) {
    if (*at == '0') {
      has_digit = true;
      if (has_point) --point_position;
    } else if (*at == '.' && !has_point) {
      has_point = true;
    } else if (*at != ' ') {
      break;
    }
  }
  std::uint64_t leading_digits = 0;
  int leading_count = 0;
  std::int64_t dropped = 0;  // significant digits after the 18th
  const auto take_digits = [&] {
    for (; at != end; ++at) {
      const unsigned digit = digit_value(*at);
      if (digit < 10) {
        if (leading_count == significand_digits) {  // later digits are dropped, not rounded
          ++dropped;
          continue;
        }
        leading_digits = leading_digits * 10 + digit;
        ++leading_count;
      } else if (*at != ' ') {
        break;
      }
    }
  };
  if (!has_point) {
    take_digits();
    point_position = leading_count + dropped;
    has_point = at != end && *at == '.';
    at += has_point ? 1 : 0;
  }
  take_digits();  // after the point; without one it stops at once, on a code that ends
  has_digit = has_digit || leading_count != 0;
  if (at != end && *at == '.' && !has_digit) ++at;
  number.has_digit = has_digit;
  number.has_point = has_point;
  number.leading_digits = leading_digits;
  number.leading_count = leading_count;
  number.point_position = point_position;
}

// E or D (either case), an optional sign, digits; blanks passed over.
void read_exponent(Reader& in, DecimalNumber& number) {
  in.skip_blanks();
  const char*& at = in.position();
  const char* const end = in.end();
  if (at == end || ((*at | 0x20) != 'e' && (*at | 0x20) != 'd')) return;
  ++at;
  number.has_exponent_letter = true;
  in.skip_blanks();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '+' || *at == '-')) ++at;
  int value = 0;
  for (; at != end; ++at) {
    const unsigned digit = digit_value(*at);
    if (digit < 10) {
      value = std::min(value * 10 + static_cast<int>(digit), exponent_limit);
    } else if (*at != ' ') {
      break;
    }
  }
  number.exponent = negative ? -value : value;
}

DecimalNumber read_decimal(Reader& in) {
  DecimalNumber number;
  const int code = in.symbol_after_blanks();
  number.negative = code == '-';
  in.position() += code == '+' || code == '-' ? 1 : 0;  // no branch on a random sign
  read_significand(in, number);
  read_exponent(in, number);
  return number;
}

// The value of a decimal typed as an integer (digits only), or no value when it has a
// point or an exponent letter, no digit, or more digits than any suffix range allows.
std::optional<std::int64_t> typed_integer(const DecimalNumber& number) {
  if (!number.has_digit || number.has_point || number.has_exponent_letter) return std::nullopt;
  // Without a point k counts the significant digits; up to 18 of them are all kept.
  if (number.point_position > significand_digits) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(number.leading_digits);
  return number.negative ? -magnitude : magnitude;
}

// A double magnitude, given by its encoding, to a Single with the sign, rounded to nearest with
// ties to even, subnormals and zeros included, by the integer rounding of extended.h: the same bits
// on every machine, whatever the hardware rounding mode or the precision in which the compiler
// evaluates floating point (the x87 of 32-bit x86 keeps excess precision). No value when the
// magnitude is too large for a Single (from 2^128 - 2^103 on).
std::optional<Single> to_single(std::uint64_t magnitude, bool negative) {
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  return round_double_encoding_to_single(magnitude | sign);
}

// The Single of the decimal 0.d1d2d3... x 10^scale with the given leading digits, by its
// encoding, or single_overflow when the magnitude as a double is at least 2^1024 - 2^970 or
// too large for a Single: M x 10^E scaled in extended precision and rounded twice. Inline,
// so that the common form's path runs without a call.
[[gnu::always_inline]] inline std::uint64_t decimal_encoding(std::uint64_t leading_digits,
                                                             int leading_count, std::int64_t scale,
                                                             bool negative) {
  if (leading_count == 0) return 0;  // +0 whatever the sign and exponent
  // M: the kept digits filled up to 18; E = exponent + k - 18, limited.
  const std::uint64_t significand =
      leading_digits * powers_of_ten[static_cast<std::size_t>(significand_digits - leading_count)];
  const auto limited = static_cast<int>(
      std::clamp<std::int64_t>(scale - significand_digits, lowest_scale, highest_scale));
  const std::uint64_t magnitude = scale_to_double(significand, limited);
  if (magnitude == no_double) return detail::single_overflow;
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  return detail::single_encoding_of_double(magnitude | sign);
}

std::optional<Single> decimal_value(const DecimalNumber& number) {
  return detail::single_of_encoding(decimal_encoding(number.leading_digits, number.leading_count,
                                                     number.exponent + number.point_position,
                                                     number.negative));
}

enum class Suffix { none, single_type, double_type, integer_type, long_type };

Suffix read_suffix(Reader& in) {
  Suffix suffix = Suffix::none;
  switch (in.symbol_after_blanks()) {
    case '!':
      suffix = Suffix::single_type;
      break;
    case '#':
      suffix = Suffix::double_type;
      break;
    case '%':
      suffix = Suffix::integer_type;
      break;
    case '&':
      suffix = Suffix::long_type;
      break;
    default:
      return Suffix::none;
  }
  in.advance();
  return suffix;
}

bool in_range(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// The result once the number and its suffix are read: error 13 for a suffix that does not
// belong, error 6 for a value without a Single, otherwise the value; the rest of the text
// follows after blanks.
ParsedNumber finish(Reader& in, bool suffix_fits, std::optional<Single> value) {
  ParsedNumber result;
  if (!suffix_fits) {
    result.error = type_mismatch;
  } else if (!value) {
    result.error = overflow_error;
  } else {
    result.value = *value;
  }
  in.skip_blanks();
  result.rest = in.remaining();
  return result;
}

ParsedNumber parse_decimal(Reader& in) {
  const DecimalNumber number = read_decimal(in);
  const Suffix suffix = read_suffix(in);
  bool fits = true;
  if (suffix == Suffix::integer_type || suffix == Suffix::long_type) {
    const std::optional<std::int64_t> integer = typed_integer(number);
    fits = integer && (suffix == Suffix::integer_type ? in_range(*integer, INT16_MIN, INT16_MAX)
                                                      : in_range(*integer, INT32_MIN, INT32_MAX));
  }
  return finish(in, fits, fits ? decimal_value(number) : std::nullopt);
}

// What the radix grammar took from the text.
struct RadixNumber {
  bool negative = false;
  bool has_digit = false;
  bool overflow = false;  // digits beyond 32 bits, or a minus sign before more than 2^31
  std::uint32_t bits = 0;
};

int radix_digit(int code, int radix) {
  int digit = radix;
  if (is_digit(code)) digit = code - '0';
  if (code >= 'A' && code <= 'F') digit = code - 'A' + 10;
  return digit < radix ? digit : -1;
}

// After "&": H for hexadecimal, O (or any other code, which is then read as a digit) for
// octal, an optional sign, digits. No blanks inside.
RadixNumber read_radix(Reader& in) {
  int radix = 8;
  const int letter = in.peek();
  if (letter == 'H') radix = 16;
  if (letter == 'H' || letter == 'O') in.advance();
  RadixNumber number;
  const int sign = in.peek();
  if (sign == '+' || sign == '-') {
    number.negative = sign == '-';
    in.advance();
  }
  std::uint64_t value = 0;
  for (int digit = radix_digit(in.peek(), radix); digit >= 0;
       digit = radix_digit(in.peek(), radix)) {
    number.has_digit = true;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > UINT32_MAX) {
      number.overflow = true;
      value = 0;  // keeps the accumulator small; the digits are still taken
    }
    in.advance();
  }
  if (number.negative && value > 0x80000000u) number.overflow = true;
  const auto low = static_cast<std::uint32_t>(value);
  number.bits = number.negative ? 0u - low : low;
  return number;
}

ParsedNumber parse_radix(Reader& in) {
  const RadixNumber number = read_radix(in);
  const auto as_long = static_cast<std::int32_t>(number.bits);
  // Up to &HFFFF the bits are a 16-bit integer (&HFFFF is -1), above a 32-bit one.
  const std::int32_t as_read =
      number.bits <= 0xFFFFu ? static_cast<std::int16_t>(number.bits) : as_long;
  const Suffix suffix = read_suffix(in);
  if (number.overflow) return finish(in, true, std::nullopt);  // Overflow, whatever the suffix
  bool fits = true;
  if (suffix == Suffix::integer_type || suffix == Suffix::long_type) {
    fits = number.has_digit && (as_long == 0 || (as_long < 0) == number.negative);
    if (suffix == Suffix::integer_type) fits = fits && in_range(as_read, INT16_MIN, INT16_MAX);
  }
  const double magnitude = std::abs(static_cast<double>(as_read));  // exact
  return finish(in, fits, to_single(plaxen::bit_cast<std::uint64_t>(magnitude), as_read < 0));
}

// Any text: blanks, suffixes, radix numbers, long digit runs, what is not a number.
[[gnu::noinline]] ParsedNumber parse_any(std::string_view text) {
  Reader in(text);
  if (in.symbol_after_blanks() == '&') {
    in.advance();
    return parse_radix(in);
  }
  return parse_decimal(in);
}

// The digits from `at` on, appended to `value` (modulo 2^64 when there are more than 19).
const char* take_plain_digits(const char* at, const char* end, std::uint64_t& value) {
  for (; at != end && digit_value(*at) < 10; ++at) value = value * 10 + digit_value(*at);
  return at;
}

// The value of the first 19 digits of a run of more than 19, with a point after `whole`
// of them (10^19 < 2^64). The digit i is at i, or at i + 1 past the point: fixed counts
// of steps without a branch on where the point is, the first 10 digits and the other 9 in
// two independent chains. Out of line: only long entries come here.
[[gnu::noinline]] std::uint64_t first_19_digits(const char* digits, std::ptrdiff_t whole) {
  constexpr std::ptrdiff_t high_count = 10;
  constexpr std::ptrdiff_t count = significand_digits + 1;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  for (std::ptrdiff_t i = 0; i < high_count; ++i) {
    high = high * 10 + digit_value(digits[i + (i >= whole ? 1 : 0)]);
    const std::ptrdiff_t j = i + high_count;
    if (j < count) low = low * 10 + digit_value(digits[j + (j >= whole ? 1 : 0)]);
  }
  return high * powers_of_ten[count - high_count] + low;
}

// The form nearly every entry has, read in one pass: an optional sign, digits with at most
// one point, an optional exponent (E or D, an optional sign, at most 9 digits), and nothing
// else: no blank, suffix or other code. For such a text read_decimal gives the same
// number, formed here without its per-code tests. The first 19 digits (10^19 < 2^64) make
// D, leading zeros included; with W digits before the point and f after it:
// - D < 10^18 and no digit beyond the 19th: D is the significant digits, n of them (D's
//   length), and k = n - f;
// - D >= 10^18: 19 significant digits, no leading zero: M's digits are D / 10, the rest
//   dropped, and k = W.
// False, with `number` unspecified, for any other text: no digit, or more than 19 digits
// with leading zeros, which read_decimal reads.
bool read_plain_decimal(std::string_view text, DecimalNumber& number) {
  const char* at = text.data();
  const char* const end = at + text.size();
  if (at == end) return false;
  number.negative = *at == '-';
  at += *at == '-' || *at == '+' ? 1 : 0;
  std::uint64_t digits = 0;
  const char* const whole = at;
  at = take_plain_digits(at, end, digits);
  const std::ptrdiff_t before_point = at - whole;
  std::ptrdiff_t after_point = 0;
  if (at != end && *at == '.') {
    const char* const fraction = ++at;
    at = take_plain_digits(at, end, digits);
    after_point = at - fraction;
  }
  const std::ptrdiff_t count = before_point + after_point;
  if (count == 0) return false;
  constexpr std::ptrdiff_t max_digits = significand_digits + 1;
  if (count > max_digits) digits = first_19_digits(whole, before_point);
  if (digits >= powers_of_ten[significand_digits]) {
    number.leading_digits = digits / 10;
    number.leading_count = significand_digits;
    number.point_position = before_point;
  } else {
    if (count > max_digits) return false;
    // n from D's bit length w: floor(w x log10(2)) digits, or one more (1233 / 2^12 is
    // just above log10(2), and exact enough for w <= 64).
    const int width = static_cast<int>(std::bit_width(digits));
    int length = (width * 1233) >> 12;
    length += digits >= powers_of_ten[static_cast<std::size_t>(length)] ? 1 : 0;
    number.leading_digits = digits;
    number.leading_count = length;
    number.point_position = length - after_point;
  }
  if (at != end) {
    if ((*at | 0x20) != 'e' && (*at | 0x20) != 'd') return false;
    ++at;
    const bool negative = at != end && *at == '-';
    at += at != end && (*at == '+' || *at == '-') ? 1 : 0;
    constexpr std::ptrdiff_t max_exponent_digits = 9;  // it saturates as read_exponent's
    std::uint64_t exponent = 0;
    const char* const first = at;
    at = take_plain_digits(at, end, exponent);
    if (at != end || at - first > max_exponent_digits) return false;
    const int value = static_cast<int>(std::min<std::uint64_t>(exponent, exponent_limit));
    number.exponent = negative ? -value : value;
  }
  return true;
}

}  // namespace

ParsedNumber parse_number(std::string_view text) {
  DecimalNumber number;
  if (!read_plain_decimal(text, number)) return parse_any(text);
  const std::uint64_t encoding =
      decimal_encoding(number.leading_digits, number.leading_count,
                       number.exponent + number.point_position, number.negative);
  ParsedNumber result;
  result.error = encoding == detail::single_overflow ? overflow_error : 0;
  result.value = plaxen::bit_cast<Single>(static_cast<std::uint32_t>(encoding));
  result.rest = text.substr(text.size());
  return result;
}

}  // namespace plaxen
