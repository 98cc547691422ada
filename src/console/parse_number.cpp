// Number entry's conversion: the typed text to a Single. The decimal scaling is done in
// extended precision and its result rounded twice, to a double and then to a Single, so
// that an entry gives the same bits as on the arithmetic unit this program models.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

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
  explicit Reader(std::string_view text) : text_(text) {}

  int peek() const {
    if (position_ == text_.size()) return end_of_text;
    const int code = static_cast<unsigned char>(text_[position_]);
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
  }
  // The next code after any blanks, which are passed over.
  int peek_after_blanks() {
    skip_blanks();
    return peek();
  }
  void advance() { ++position_; }
  void skip_blanks() {
    while (position_ < text_.size() && text_[position_] == ' ') ++position_;
  }
  std::string_view remaining() const { return text_.substr(position_); }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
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

// Digits with at most one point. A second point ends the significand; before any digit
// it is taken into the number, after a digit it is left in the text. The loop works on
// locals, which the compiler keeps in registers.
void read_significand(Reader& in, DecimalNumber& number) {
  bool has_digit = false;
  bool has_point = false;
  std::uint64_t leading_digits = 0;
  int leading_count = 0;
  std::int64_t point_position = 0;
  for (int code = in.peek_after_blanks();; code = in.peek_after_blanks()) {
    if (is_digit(code)) {
      has_digit = true;
      const int digit = code - '0';
      if (leading_count == 0 && digit == 0) {
        if (has_point) --point_position;  // a leading zero after the point
      } else {
        if (!has_point) ++point_position;
        if (leading_count < significand_digits) {  // later digits are dropped, not rounded
          leading_digits = leading_digits * 10 + static_cast<std::uint64_t>(digit);
          ++leading_count;
        }
      }
    } else if (code == '.' && !has_point) {
      has_point = true;
    } else {
      if (code == '.' && !has_digit) in.advance();
      break;
    }
    in.advance();
  }
  number.has_digit = has_digit;
  number.has_point = has_point;
  number.leading_digits = leading_digits;
  number.leading_count = leading_count;
  number.point_position = point_position;
}

void read_exponent(Reader& in, DecimalNumber& number) {
  int code = in.peek_after_blanks();
  if (code != 'E' && code != 'D') return;
  in.advance();
  number.has_exponent_letter = true;
  bool negative = false;
  code = in.peek_after_blanks();
  if (code == '+' || code == '-') {
    negative = code == '-';
    in.advance();
  }
  int value = 0;
  for (code = in.peek_after_blanks(); is_digit(code); code = in.peek_after_blanks()) {
    value = std::min(value * 10 + (code - '0'), exponent_limit);
    in.advance();
  }
  number.exponent = negative ? -value : value;
}

DecimalNumber read_decimal(Reader& in) {
  DecimalNumber number;
  const int code = in.peek_after_blanks();
  if (code == '+' || code == '-') {
    number.negative = code == '-';
    in.advance();
  }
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

// A double magnitude to a Single with the sign, rounded to nearest with ties to even,
// subnormals and zeros included, by the integer rounding of extended.h: the same bits on
// every machine, whatever the hardware rounding mode or the precision in which the
// compiler evaluates floating point (the x87 of 32-bit x86 keeps excess precision). No
// value when the magnitude was too large for a double or is too large for a Single (from
// 2^128 - 2^103 on).
std::optional<Single> to_single(std::optional<double> magnitude, bool negative) {
  if (!magnitude) return std::nullopt;
  Extended value = from_double(*magnitude);
  value.negative = negative;
  return round_to_single(value);
}

constexpr int exact_power_limit = 22;  // 5^22 < 2^53
constexpr std::uint64_t double_integer_limit = std::uint64_t{1} << 53;

// 5^n with what the exactness test needs of it, so that it does not divide: the largest
// factor that keeps a product with it below 2^53, and its inverse modulo 2^64 with the
// largest quotient. x is a multiple of the odd 5^n exactly when x * inverse (mod 2^64) is
// at most max_quotient, and that product is then x / 5^n.
struct FivePower {
  std::uint64_t power;
  std::uint64_t max_factor;
  std::uint64_t inverse;
  std::uint64_t max_quotient;
};

constexpr std::array<FivePower, exact_power_limit + 1> five_powers = [] {
  std::array<FivePower, exact_power_limit + 1> powers{};
  std::uint64_t power = 1;
  for (FivePower& entry : powers) {
    std::uint64_t inverse = power;  // Newton's iteration doubles the correct low bits
    for (int step = 0; step < 6; ++step) inverse *= 2 - power * inverse;
    entry = {power, (double_integer_limit - 1) / power, inverse, UINT64_MAX / power};
    power *= 5;
  }
  return powers;
}();

// 2^n for n = -22 to 22, at index n + 22.
constexpr std::array<double, 2 * exact_power_limit + 1> powers_of_two = [] {
  std::array<double, 2 * exact_power_limit + 1> powers{};
  powers[exact_power_limit] = 1;
  for (std::size_t i = 1; i <= exact_power_limit; ++i) {
    powers[exact_power_limit + i] = powers[exact_power_limit + i - 1] * 2;
    powers[exact_power_limit - i] = powers[exact_power_limit - i + 1] / 2;
  }
  return powers;
}();

// digits x 10^exponent, when that value is a double of the form q x 2^exponent with
// q < 2^53, as most typed numbers are (integers, short fractions such as 2.5). Such a value
// needs no scaling: the at most six roundings to 64 bits of the scaling (three table
// entries, three products) move it by less than 2^-61 of itself, far inside half a double
// unit (at least 2^-54 of it), so the double step would give back this exact value.
std::optional<double> exact_double_value(std::uint64_t digits, std::int64_t exponent) {
  if (exponent < -exact_power_limit || exponent > exact_power_limit) return std::nullopt;
  const FivePower& five =
      five_powers[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
  std::uint64_t odd_scale = 0;  // digits x 5^exponent, an integer below 2^53
  if (exponent >= 0) {
    if (digits > five.max_factor) return std::nullopt;
    odd_scale = digits * five.power;
  } else {
    odd_scale = digits * five.inverse;
    if (odd_scale > five.max_quotient || odd_scale >= double_integer_limit) return std::nullopt;
  }
  // Exact in double, and so in any wider evaluation precision too.
  return static_cast<double>(odd_scale) *
         powers_of_two[static_cast<std::size_t>(exponent + exact_power_limit)];
}

// The magnitude as a double: the exact value when it is one, otherwise M x 10^E scaled in
// extended precision and rounded; no value when that is at least 2^1024 - 2^970.
std::optional<double> decimal_magnitude(const DecimalNumber& number) {
  const std::int64_t typed_scale = number.exponent + number.point_position;
  const std::optional<double> exact =
      exact_double_value(number.leading_digits, typed_scale - number.leading_count);
  if (exact) return exact;
  // M: the kept digits filled up to 18; E = exponent + k - 18, limited.
  const std::uint64_t significand =
      number.leading_digits *
      powers_of_ten[static_cast<std::size_t>(significand_digits - number.leading_count)];
  const auto limited = static_cast<int>(
      std::clamp<std::int64_t>(typed_scale - significand_digits, lowest_scale, highest_scale));
  return round_to_double(scale_by_ten_power(from_integer(significand), limited));
}

std::optional<Single> decimal_value(const DecimalNumber& number) {
  if (number.leading_count == 0) return Single{0};  // +0 whatever the sign and exponent
  return to_single(decimal_magnitude(number), number.negative);
}

enum class Suffix { none, single_type, double_type, integer_type, long_type };

Suffix read_suffix(Reader& in) {
  Suffix suffix = Suffix::none;
  switch (in.peek_after_blanks()) {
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
  return finish(in, fits, to_single(magnitude, as_read < 0));
}

}  // namespace

ParsedNumber parse_number(std::string_view text) {
  Reader in(text);
  if (in.peek_after_blanks() == '&') {
    in.advance();
    return parse_radix(in);
  }
  return parse_decimal(in);
}

}  // namespace plaxen
