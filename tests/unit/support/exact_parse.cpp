/*
 * Turns the number at the start of a text into an error code, a Single's bit pattern and the
 * offset where the rest begins. After leading blanks, an "&" sends the text to the radix reader
 * and anything else goes to the decimal one. Both hand a magnitude and a separate sign to one
 * rounding step, though decimal zeros return before it. Between roundings a value is an exact
 * rational, so precision is lost only where a rounding is asked for or where surplus decimal
 * digits are cut.
 */
#include "exact_parse.h"

#include <gmpxx.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gmp_words.h"

namespace plaxen::exact {
namespace {

constexpr long unbounded = -1'000'000;  // an exponent floor that is never reached

// A positive value as mantissa x 2^exponent.
struct Binary {
  mpz_class mantissa;
  long exponent = 0;
};

using testing::bit_length;

// n must not be negative; callers with a negative exponent negate it and divide instead.
mpz_class power_of_two(long n) { return mpz_class(1) << static_cast<mp_bitcnt_t>(n); }

mpq_class to_rational(const Binary& value) {
  if (value.exponent >= 0) return mpq_class(value.mantissa * power_of_two(value.exponent));
  mpq_class result(value.mantissa, power_of_two(-value.exponent));
  // The two-argument constructor does not reduce the fraction, and GMP's rational arithmetic and
  // comparisons expect lowest terms.
  result.canonicalize();
  return result;
}

// q >= 0 rounded to nearest, ties to even, to `precision` bits with no exponent below
// `lowest` (so that small values lose bits as subnormals do).
Binary round_to_bits(const mpq_class& q, long precision, long lowest) {
  if (q == 0) return {0, lowest};
  const mpz_class& num = q.get_num();
  const mpz_class& den = q.get_den();
  long floor_log2 = bit_length(num) - bit_length(den);  // q lies in [2^(l-1), 2^(l+1))
  // The bit lengths can overshoot by one: 1/3 gives 1 - 2 = -1, but 1/3 < 1/2, so the true floor
  // is -2.
  if (q < to_rational({1, floor_log2})) --floor_log2;
  const long exponent = std::max(floor_log2 - (precision - 1), lowest);
  mpz_class scaled_num = num;
  mpz_class scaled_den = den;
  if (exponent >= 0) {
    scaled_den *= power_of_two(exponent);
  } else {
    scaled_num *= power_of_two(-exponent);
  }
  mpz_class mantissa;
  mpz_class remainder;
  mpz_fdiv_qr(mantissa.get_mpz_t(), remainder.get_mpz_t(), scaled_num.get_mpz_t(),
              scaled_den.get_mpz_t());
  // Comparing twice the remainder with the divisor places the discarded part below, at or above
  // one half without leaving integers. The increment can carry the mantissa to one bit more than
  // `precision`; it is left so, and single_bits handles that case.
  const int half = cmp(2 * remainder, scaled_den);
  if (half > 0 || (half == 0 && mpz_odd_p(mantissa.get_mpz_t()))) ++mantissa;
  return {mantissa, exponent};
}

// A mantissa of b bits puts the value in [2^(b-1+e), 2^(b+e)), so it reaches 2^n exactly when b +
// e > n.
bool at_least_power_of_two(const Binary& value, long n) {
  return value.mantissa != 0 && bit_length(value.mantissa) + value.exponent > n;
}

// 10^n (n may be negative) rounded to 64 bits: an entry of the scaling table.
mpq_class ten_power_entry(long n) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
  const mpq_class exact = n < 0 ? mpq_class(1, power) : mpq_class(power);
  return to_rational(round_to_bits(exact, 64, unbounded));
}

std::uint32_t single_bits(const Binary& value, bool negative) {
  std::uint32_t bits = negative ? 0x80000000u : 0u;
  // A negative magnitude that rounded to nothing keeps its sign bit here.
  if (value.mantissa == 0) return bits;
  mpz_class mantissa = value.mantissa;
  long exponent = value.exponent;
  if (bit_length(mantissa) == 25) {  // rounded up to the next binade
    mantissa /= 2;
    ++exponent;
  }
  const auto field = static_cast<std::uint32_t>(mantissa.get_ui());
  if (field < 0x800000u) return bits | field;  // subnormal: exponent is -149
  // The 24-bit mantissa's top bit is implied, hence the subtraction. For 1.0 the mantissa is
  // 0x800000 and the exponent -23, so the exponent field is 127 and the result 0x3F800000.
  return bits | static_cast<std::uint32_t>(exponent + 150) << 23 | (field - 0x800000u);
}

// The magnitude rounded to a double, then to a Single; no value on either overflow.
std::optional<std::uint32_t> round_twice(const mpq_class& magnitude, bool negative) {
  // The two steps must stay separate: 1 + 2^-24 + 2^-60 becomes 1 + 2^-24 as a double, then a tie
  // that goes to 1, while a single rounding would go up to 1 + 2^-23.
  const Binary as_double = round_to_bits(magnitude, 53, -1074);
  if (at_least_power_of_two(as_double, 1024)) return std::nullopt;
  const Binary as_single = round_to_bits(to_rational(as_double), 24, -149);
  if (at_least_power_of_two(as_single, 128)) return std::nullopt;
  return single_bits(as_single, negative);
}

// M x 10^E, one rounded product per nonzero octal digit of |E|, the units digit first.
mpq_class scaled(const mpz_class& significand, long decimal_exponent) {
  mpq_class value(significand);
  const long sign = decimal_exponent < 0 ? -1 : 1;
  const long magnitude = decimal_exponent * sign;
  // Three octal digits cover magnitudes up to 511, enough for decimal's clamp. An exponent of -346
  // multiplies by 10^-2, 10^-24 and 10^-320 in that order, and the order matters because each
  // product is rounded.
  for (long weight = 1; weight <= 64; weight *= 8) {
    const long digit = magnitude / weight % 8;
    if (digit == 0) continue;
    value =
        to_rational(round_to_bits(value * ten_power_entry(sign * digit * weight), 64, unbounded));
  }
  return value;
}

char capital(char code) { return code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : code; }
bool decimal_digit(char code) { return code >= '0' && code <= '9'; }

ExactResult result_of(NumberError error, std::uint32_t bits, std::size_t rest) {
  return {error, error == NumberError::none ? bits : 0, rest};
}

bool fits(const mpz_class& value, long bits) {
  return value >= -mpz_class(power_of_two(bits - 1)) && value < power_of_two(bits - 1);
}

// The decimal grammar over the text with every blank removed (blanks do not matter inside
// a decimal number or before its suffix and rest); `where` maps back to the text.
ExactResult decimal(std::string_view text) {
  std::string codes;
  std::vector<std::size_t> where;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    codes += capital(text[i]);
    where.push_back(i);
  }
  codes += '\0';  // a stop mark; `where` ends with the text's end
  where.push_back(text.size());
  std::size_t i = 0;
  const auto take = [&](std::string_view set) {
    return i + 1 < codes.size() && set.find(codes[i]) != std::string_view::npos ? codes[i++] : '\0';
  };
  const bool negative = take("+-") == '-';
  std::string whole;
  std::string fraction;
  bool point = false;
  for (;; ++i) {
    if (decimal_digit(codes[i]) && i + 1 < codes.size()) {
      (point ? fraction : whole) += codes[i];
    } else if (codes[i] == '.' && !point) {
      point = true;
    } else {
      // Reached with a point only when it is the second one. With no digits yet, as in "..5", it
      // is consumed too and the rest is "5"; in "1..5" the rest starts at the second point.
      if (codes[i] == '.' && whole.empty() && fraction.empty()) ++i;
      break;
    }
  }
  // The letter is consumed even when no exponent digits follow, which then counts as exponent 0.
  const bool letter = take("ED") != 0;
  const bool exponent_negative = letter && take("+-") == '-';
  std::string exponent_digits;
  while (letter && decimal_digit(codes[i]) && i + 1 < codes.size()) exponent_digits += codes[i++];
  const char suffix = take("!#%&");
  const std::size_t rest = where[i];

  const std::string digits = whole + fraction;
  if (suffix == '%' || suffix == '&') {
    // With no point allowed, the digits are all in `whole`, so it is safe to convert below.
    if (digits.empty() || point || letter) return result_of(NumberError::suffix_mismatch, 0, rest);
    const mpz_class integer = negative ? mpz_class(-mpz_class(whole, 10)) : mpz_class(whole, 10);
    if (!fits(integer, suffix == '%' ? 16 : 32))
      return result_of(NumberError::suffix_mismatch, 0, rest);
  }
  const std::size_t first = digits.find_first_not_of('0');
  // No digits at all, or only zeros, give a plain zero, without the sign bit even after "-".
  if (first == std::string::npos) return result_of(NumberError::none, 0, rest);
  const mpz_class typed_exponent =
      exponent_digits.empty() ? mpz_class(0) : mpz_class(exponent_digits, 10);
  // Capped while still a big integer, since a long run of exponent digits need not fit a long.
  const long exponent = std::min(typed_exponent, mpz_class(32767)).get_si();
  // The value is 0.d1d2... x 10^k, d1 being the first nonzero digit. "0.0012" has first = 3 and k
  // = -2, so the significand is 12 followed by 16 zeros and e is -20.
  const long k = static_cast<long>(whole.size()) - static_cast<long>(first);
  // Digits past the eighteenth are dropped, not rounded.
  std::string significand = digits.substr(first, 18);
  significand.resize(18, '0');
  // The clamp changes no result: a significand of at least 10^17 at 314 already overflows a
  // double, and one below 10^18 at -346 already rounds to zero.
  const long e = std::clamp((exponent_negative ? -exponent : exponent) + k - 18, -346L, 314L);
  const auto bits = round_twice(scaled(mpz_class(significand, 10), e), negative);
  return result_of(bits ? NumberError::none : NumberError::overflow, bits.value_or(0), rest);
}

// "&", then H or O (or neither: octal), a sign, digits; no blanks inside.
ExactResult radix(std::string_view text, std::size_t at) {
  const auto code = [&](std::size_t i) { return i < text.size() ? capital(text[i]) : '\0'; };
  int base = 8;
  if (code(at) == 'H') base = 16;
  if (code(at) == 'H' || code(at) == 'O') ++at;
  const bool negative = code(at) == '-';
  if (code(at) == '-' || code(at) == '+') ++at;
  const std::string_view valid = base == 16 ? "0123456789ABCDEF" : "01234567";
  std::string digits;
  while (at < text.size() && valid.find(code(at)) != std::string_view::npos) digits += code(at++);
  while (code(at) == ' ' && at < text.size()) ++at;
  const char suffix =
      std::string_view("!#%&").find(code(at)) != std::string_view::npos ? code(at) : 0;
  if (suffix != 0) ++at;
  while (code(at) == ' ' && at < text.size()) ++at;

  const mpz_class typed = digits.empty() ? mpz_class(0) : mpz_class(digits, base);
  if (typed >= power_of_two(32) || (negative && typed > power_of_two(31)))
    return result_of(NumberError::overflow, 0, at);
  // Negative input becomes its 32-bit two's complement pattern: 1 with a minus gives 0xFFFFFFFF.
  const mpz_class bits = negative && typed != 0 ? power_of_two(32) - typed : typed;
  const mpz_class as_long = bits >= power_of_two(31) ? bits - power_of_two(32) : bits;
  mpz_class as_read = as_long;
  // Patterns of up to 16 bits are read as 16-bit integers, so &HFFFF is -1 while &H10000 is 65536.
  // A nonzero negative input never gets here, its pattern being at least 2^31.
  if (bits <= 0xFFFF) as_read = bits >= 0x8000 ? bits - 0x10000 : bits;
  // False when the 32-bit reading turns the typed sign around, as for &HFFFFFFFF without a minus.
  const bool sign_kept = as_long == 0 || (as_long < 0) == negative;
  if (suffix == '&' && (digits.empty() || !sign_kept))
    return result_of(NumberError::suffix_mismatch, 0, at);
  if (suffix == '%' && (digits.empty() || !sign_kept || !fits(as_read, 16)))
    return result_of(NumberError::suffix_mismatch, 0, at);
  const mpz_class magnitude = abs(as_read);
  // Dereferencing needs no check, as the magnitude is at most 2^31. The sign travels separately
  // because the rounding takes only q >= 0.
  return result_of(NumberError::none, *round_twice(mpq_class(magnitude), as_read < 0), at);
}

}  // namespace

ExactResult exact_parse(std::string_view text) {
  // An all-blank text gives npos, which min turns into the text's size, so it goes to decimal and
  // reads as zero.
  const std::size_t first = std::min(text.find_first_not_of(' '), text.size());
  if (first < text.size() && text[first] == '&') return radix(text, first + 1);
  return decimal(text);
}

}  // namespace plaxen::exact
