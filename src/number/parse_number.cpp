// Number entry's conversion: the typed text to a Single. One reader takes the text apart
// into the parts of a decimal or radix number; the decimal's parts are then scaled in
// extended precision and the result rounded twice, to a double and then to a Single: that
// one route, not correct rounding, decides an entry's bits, the same on every machine.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "number/extended.h"
#include "number/number.h"
#include "number/ten_powers.h"

namespace plaxen {
namespace {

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

// The text, read one code at a time.
class Reader {
 public:
  explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  // The next code as typed; no value at the end of the text.
  std::optional<char> current() const {
    if (at_ == end_) return std::nullopt;
    return *at_;
  }
  // The next code with small letters as capitals.
  std::optional<char> peek() const {
    const std::optional<char> code = current();
    if (!code || *code < 'a' || *code > 'z') return code;
    return static_cast<char>(*code - ('a' - 'A'));
  }
  // The next code's value as a digit of `radix` (letters of either case from A for 10 up);
  // no value for a code that is no such digit, or at the end.
  std::optional<unsigned> digit(unsigned radix) const {
    const std::optional<char> code = peek();
    if (!code) return std::nullopt;
    unsigned value = radix;
    if (*code >= '0' && *code <= '9') value = static_cast<unsigned>(*code - '0');
    if (*code >= 'A' && *code <= 'Z') value = static_cast<unsigned>(*code - 'A') + 10;
    if (value >= radix) return std::nullopt;
    return value;
  }
  void advance() { ++at_; }
  // Passes the next code if it is `code` as typed, and says whether it did.
  bool take(char code) {
    if (at_ == end_ || *at_ != code) return false;
    ++at_;
    return true;
  }
  void skip_blanks() {
    while (take(' ')) {
    }
  }
  // Decimal digits from here on, each given to `take_digit`; blanks among them are passed
  // over.
  template <typename TakeDigit>
  void read_digits(TakeDigit take_digit) {
    for (; at_ != end_; ++at_) {
      const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*at_)) - '0';
      if (digit < 10) {
        take_digit(digit);
      } else if (*at_ != ' ') {
        return;
      }
    }
  }
  std::string_view remaining() const { return {at_, static_cast<std::size_t>(end_ - at_)}; }

 private:
  const char* at_;
  const char* end_;
};

// An optional sign: whether it is a minus.
bool read_sign(Reader& in) {
  if (in.take('-')) return true;
  in.take('+');
  return false;
}

// The significant digits the conversion keeps: the first 18, later ones dropped, not
// rounded.
struct Significand {
  std::uint64_t digits = 0;
  int count = 0;
  std::int64_t point_position = 0;  // k: the significand is 0.d1d2d3... x 10^k
};

// What the decimal grammar took from the text: every later step works from this.
struct DecimalNumber {
  bool negative = false;
  bool has_digit = false;  // any digit, zeros included
  bool has_point = false;
  bool has_exponent_letter = false;
  Significand significand;
  int exponent = 0;  // the typed exponent, saturated at +-32767
};

// Digits with at most one point, blanks passed over. Z zeros before the first significant
// digit, then up to 18 significant digits are kept; k = W - Z for the W digits before the
// point. A second point ends the significand; before any digit it is taken into the
// number, after a digit it is left in the text.
void read_significand(Reader& in, DecimalNumber& number) {
  Significand& kept = number.significand;
  std::int64_t zeros = 0;
  std::int64_t count = 0;
  const auto add = [&](unsigned digit) {
    ++count;
    if (digit == 0 && kept.count == 0) {
      ++zeros;
    } else if (kept.count < significand_digits) {
      kept.digits = kept.digits * 10 + digit;
      ++kept.count;
    }
  };
  in.read_digits(add);
  const std::int64_t whole_digits = count;
  number.has_point = in.take('.');
  in.read_digits(add);  // after the point; without one it stops at once, on a code that ends
  number.has_digit = count != 0;
  if (count == 0) in.take('.');
  kept.point_position = whole_digits - zeros;
}

// E or D (either case), an optional sign, digits; blanks passed over: the exponent, 0
// without one, saturated at +-32767.
int read_exponent(Reader& in, DecimalNumber& number) {
  in.skip_blanks();
  const char letter = in.peek().value_or(' ');
  if (letter != 'E' && letter != 'D') return 0;
  in.advance();
  number.has_exponent_letter = true;
  in.skip_blanks();
  const bool negative = read_sign(in);
  int value = 0;
  in.read_digits([&value](unsigned digit) {
    value = std::min(value * 10 + static_cast<int>(digit), exponent_limit);
  });
  return negative ? -value : value;
}

DecimalNumber read_decimal(Reader& in) {
  DecimalNumber number;
  number.negative = read_sign(in);
  read_significand(in, number);
  number.exponent = read_exponent(in, number);
  return number;
}

// The value of a decimal typed as an integer (digits only), or no value when it has a
// point or an exponent letter, no digit, or more digits than any suffix range allows.
std::optional<std::int64_t> typed_integer(const DecimalNumber& number) {
  if (!number.has_digit || number.has_point || number.has_exponent_letter) return std::nullopt;
  const Significand& kept = number.significand;
  // Without a point k counts the significant digits; up to 18 of them are all kept.
  if (kept.point_position > significand_digits) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(kept.digits);
  return number.negative ? -magnitude : magnitude;
}

// The Single of the decimal: M (the kept digits filled up to 18) x 10^E (E = exponent + k -
// 18, limited) scaled and rounded to a double, which is then rounded to a Single. No value
// when the magnitude is too large for either.
std::optional<Single> decimal_value(const DecimalNumber& number) {
  const Significand& kept = number.significand;
  if (kept.count == 0) return Single{0};  // +0 whatever the sign and exponent
  const std::uint64_t significand =
      kept.digits * powers_of_ten[static_cast<std::size_t>(significand_digits - kept.count)];
  const std::int64_t scale = number.exponent + kept.point_position - significand_digits;
  std::optional<Extended> value = scaled_double(
      significand, static_cast<int>(std::clamp<std::int64_t>(scale, lowest_scale, highest_scale)));
  if (!value) return std::nullopt;
  value->negative = number.negative;
  return round_to_single(*value);
}

enum class Suffix { none, single_type, double_type, integer_type, long_type };

// The suffix a code stands for.
Suffix suffix_of(char code) {
  switch (code) {
    case '!': return Suffix::single_type;
    case '#': return Suffix::double_type;
    case '%': return Suffix::integer_type;
    case '&': return Suffix::long_type;
    default: return Suffix::none;
  }
}

Suffix read_suffix(Reader& in) {
  in.skip_blanks();
  const Suffix suffix = suffix_of(in.current().value_or(' '));
  if (suffix != Suffix::none) in.advance();
  return suffix;
}

bool in_range(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// The result once the number and its suffix are read: a suffix that does not belong, a value
// without a Single, otherwise the value; the rest of the text follows after blanks.
ParsedNumber finish(Reader& in, bool suffix_fits, std::optional<Single> value) {
  ParsedNumber result;
  result.error = !suffix_fits ? NumberError::suffix_mismatch
                 : value      ? NumberError::none
                              : NumberError::overflow;
  result.value = result.error == NumberError::none ? *value : Single{0};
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

// After "&": H for hexadecimal, O (or any other code, which is then read as a digit) for
// octal, an optional sign, digits. No blanks inside.
RadixNumber read_radix(Reader& in) {
  const char letter = in.peek().value_or(' ');
  const unsigned radix = letter == 'H' ? 16 : 8;
  if (letter == 'H' || letter == 'O') in.advance();
  RadixNumber number;
  number.negative = read_sign(in);
  std::uint64_t value = 0;
  for (std::optional<unsigned> digit = in.digit(radix); digit; digit = in.digit(radix)) {
    number.has_digit = true;
    value = value * radix + *digit;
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

// The radix number after "&".
ParsedNumber parse_radix(std::string_view after_ampersand) {
  Reader in(after_ampersand);
  const RadixNumber number = read_radix(in);
  const auto as_long = static_cast<std::int32_t>(number.bits);
  // Up to &HFFFF the bits are a 16-bit integer (&HFFFF is -1), above a 32-bit one.
  const std::int64_t as_read =
      number.bits <= 0xFFFFu ? static_cast<std::int16_t>(number.bits) : as_long;
  const Suffix suffix = read_suffix(in);
  if (number.overflow) return finish(in, true, std::nullopt);  // Overflow, whatever the suffix
  bool fits = true;
  if (suffix == Suffix::integer_type || suffix == Suffix::long_type) {
    fits = number.has_digit && (as_long == 0 || (as_long < 0) == number.negative);
    if (suffix == Suffix::integer_type) fits = fits && in_range(as_read, INT16_MIN, INT16_MAX);
  }
  Extended value = from_integer(static_cast<std::uint64_t>(as_read < 0 ? -as_read : as_read));
  value.negative = as_read < 0;
  return finish(in, fits, round_to_single(value));
}

}  // namespace

ParsedNumber parse_number(std::string_view text) {
  Reader in(text);
  in.skip_blanks();
  if (in.take('&')) return parse_radix(in.remaining());
  return parse_decimal(in);
}

}  // namespace plaxen
