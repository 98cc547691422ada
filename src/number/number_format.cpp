// number_text: the printed form of a finite Single.
//
// Contract: for every finite value (zero of either sign, normal or subnormal) the text is
// the sign position ("-" for a negative non-zero value, a blank otherwise) followed by the
// magnitude rounded to 7 significant digits from its exact binary value, a discarded part
// of exactly one half rounded up (away from zero), with trailing zeros dropped. The form is
// chosen on the rounded digits (n of them, magnitude 0.d1..dn x 10^p): exponent form
// "d.ddddddE+xx" when p > 7 or n - p > 7, fixed form otherwise, with no "0" before a
// leading point. 2 to 13 characters; nothing is allocated beyond the string's own small
// buffer; it cannot fail.
//
// Method: the magnitude is m x 2^e with m < 2^24. For a scale 10^s that gives the magnitude
// 7 integer digits (8 when the power-of-two estimate of its size falls one short), the
// integer Q = floor(2 x m x 2^e x 10^s) is formed exactly. Q >> 1 is the integer part and
// the last bit of Q says whether the discarded fraction is one half or more, which is all
// that rounding half up needs. 10^s is split into 5^s x 2^s, so a table of powers of five
// and shifts suffice: a 24 x 128-bit product for small magnitudes, one or two divisions of a
// 128-bit integer by a 64-bit power of five for magnitudes of 10^7 and more.
#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "number/bit_cast.h"
#include "number/number.h"
#include "number/wide.h"

namespace plaxen {
namespace {

using wide::Uint128;

constexpr int significant_digits = 7;
constexpr std::uint64_t ten_to_the_digits = 10'000'000;
// The largest scale is 51 (the smallest subnormal, 1.4E-45); the largest 1/scale is 10^32.
constexpr int largest_scale = 51;
// 5^27 is the largest power of five below 2^64, the widest divisor of one division.
constexpr int largest_narrow_five = 27;

constexpr std::array<Uint128, largest_scale + 1> powers_of_five = [] {
  std::array<Uint128, largest_scale + 1> powers{};
  Uint128 power = 1;
  for (Uint128& entry : powers) {
    entry = power;
    power = power * 5;
  }
  return powers;
}();

// floor(m x five / 2^shift) for m < 2^24, five < 2^128 and 1 <= shift, when the quotient
// is below 2^64. The product has up to 152 bits: it is kept as its low 64 bits and the rest.
std::uint64_t shifted_product(std::uint32_t m, Uint128 five, int shift) {
  const Uint128 low = wide::multiply(m, five.low);
  const Uint128 high = wide::multiply(m, five.high) + (low >> 64);
  if (shift >= 64) return (high >> (shift - 64)).low;
  return (high << (64 - shift)).low | (low.low >> shift);
}

// floor(numerator / 5^t): one division for 5^t below 2^64, two beyond;
// floor(floor(a / b) / c) = floor(a / (b x c)).
Uint128 divided_by_five_power(Uint128 numerator, int t) {
  const int first = t < largest_narrow_five ? t : largest_narrow_five;
  Uint128 quotient =
      wide::divide(numerator, powers_of_five[static_cast<std::size_t>(first)].low).quotient;
  if (t > first) {
    quotient =
        wide::divide(quotient, powers_of_five[static_cast<std::size_t>(t - first)].low).quotient;
  }
  return quotient;
}

// floor(2 x m x 2^e x 10^scale), for the scales that leave at most 8 integer digits.
std::uint64_t doubled_scaled(std::uint32_t m, int e, int scale) {
  if (scale >= 0) {
    const Uint128 five = powers_of_five[static_cast<std::size_t>(scale)];
    const int shift = e + scale + 1;
    if (shift >= 0) return ((five * m) << shift).low;
    return shifted_product(m, five, -shift);
  }
  // Division by 10^t = 5^t x 2^t. A negative shift happens only for t <= 3, where 5^t and
  // the quotient are small.
  const int t = -scale;
  const int shift = e + 1 + scale;
  if (shift >= 0) return divided_by_five_power(Uint128{m} << shift, t).low;
  return (m / powers_of_five[static_cast<std::size_t>(t)].low) >> -shift;
}

// The magnitude m x 2^e (m > 0) rounded half up to 7 significant digits: digits in
// [10^6, 10^7) and point p, the magnitude being 0.d1..d7 x 10^p.
struct RoundedDigits {
  std::uint32_t digits;
  int point;
};

RoundedDigits round_to_digits(std::uint32_t m, int e) {
  const int top_bit = static_cast<int>(std::bit_width(m)) - 1 + e;
  // floor(top_bit x log10 2): the magnitude has this many integer digits less one, or one
  // more than that (the constant is exact enough for |top_bit| < 1650).
  const int estimate = (top_bit * 78913) >> 18;
  const std::uint64_t doubled = doubled_scaled(m, e, significant_digits - 1 - estimate);
  std::uint64_t whole = doubled >> 1;
  bool round_up = (doubled & 1) != 0;
  int point = estimate + 1;
  if (whole >= ten_to_the_digits) {
    // One digit too many: the discarded part is a half or more exactly when that digit is
    // 5 or more, whatever fraction followed it.
    round_up = whole % 10 >= 5;
    whole /= 10;
    ++point;
  }
  if (round_up) ++whole;
  if (whole == ten_to_the_digits) {  // 9999999 carried into a new digit
    whole /= 10;
    ++point;
  }
  return {static_cast<std::uint32_t>(whole), point};
}

// A text of at most 13 characters built in place.
struct TextBuffer {
  std::array<char, 16> chars{};
  std::size_t size = 0;
  void put(char c) { chars[size++] = c; }
  void put(const char* first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put(first[i]);
  }
  void put_zeros(int count) {
    for (int i = 0; i < count; ++i) put('0');
  }
};

// The fixed form after the sign position: ".000ddd", "dd.ddd" or "ddd000".
void put_fixed(TextBuffer& text, const char* digits, int count, int point) {
  if (point <= 0) {
    text.put('.');
    text.put_zeros(-point);
    text.put(digits, static_cast<std::size_t>(count));
  } else if (point < count) {
    text.put(digits, static_cast<std::size_t>(point));
    text.put('.');
    text.put(digits + point, static_cast<std::size_t>(count - point));
  } else {
    text.put(digits, static_cast<std::size_t>(count));
    text.put_zeros(point - count);
  }
}

// The exponent form after the sign position: "d.dddE+xx"; the exponent has two digits.
void put_exponent(TextBuffer& text, const char* digits, int count, int point) {
  text.put(digits[0]);
  if (count > 1) {
    text.put('.');
    text.put(digits + 1, static_cast<std::size_t>(count - 1));
  }
  const int exponent = point - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text.put('E');
  text.put(exponent < 0 ? '-' : '+');
  text.put(static_cast<char>('0' + magnitude / 10));
  text.put(static_cast<char>('0' + magnitude % 10));
}

}  // namespace

std::string number_text(Single value) {
  const auto bits = plaxen::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased_exponent == 0 && fraction == 0) return " 0";  // zero of either sign

  // magnitude = m x 2^e; a subnormal has the exponent of the smallest normal value.
  const std::uint32_t m = biased_exponent == 0 ? fraction : fraction | 0x800000;
  const int e = static_cast<int>(biased_exponent == 0 ? 1 : biased_exponent) - 150;
  const RoundedDigits rounded = round_to_digits(m, e);

  std::array<char, significant_digits> digits{};
  std::uint32_t rest = rounded.digits;
  for (std::size_t i = digits.size(); i-- > 0; rest /= 10) {
    digits[i] = static_cast<char>('0' + rest % 10);
  }
  int count = significant_digits;
  while (digits[static_cast<std::size_t>(count - 1)] == '0') --count;  // digits[0] is not 0

  TextBuffer text;
  text.put((bits >> 31) != 0 ? '-' : ' ');
  const int point = rounded.point;
  if (point > significant_digits || count - point > significant_digits) {
    put_exponent(text, digits.data(), count, point);
  } else {
    put_fixed(text, digits.data(), count, point);
  }
  return std::string(text.chars.data(), text.size);
}

}  // namespace plaxen
