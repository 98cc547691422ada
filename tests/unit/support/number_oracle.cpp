#include "number_oracle.h"

#include <array>
#include <cmath>

#include "number/bit_cast.h"

namespace plaxen::testing {
namespace {

// A text read back: the magnitude is 0.d1..dn x 10^point.
struct ReadText {
  bool negative = false;
  bool exponent_form = false;
  bool zero = false;
  int point = 0;
  int count = 0;             // n
  unsigned long digits = 0;  // d1..dn as an integer, while n is at most 7
  char first_digit = 0;
  char last_digit = 0;

  void add_digits(std::string_view more) {
    for (char c : more) {
      if (count == 0) first_digit = c;
      last_digit = c;
      if (++count <= 7) digits = digits * 10 + static_cast<unsigned long>(c - '0');
    }
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// "d" or "d.ddd", then "E", a sign and exactly two exponent digits.
std::string_view read_exponent_form(std::string_view body, ReadText& read) {
  const std::size_t letter = body.find('E');
  const std::string_view mantissa = body.substr(0, letter);
  const std::string_view exponent = body.substr(letter + 1);
  if (exponent.size() != 3 || (exponent[0] != '+' && exponent[0] != '-') ||
      !all_digits(exponent.substr(1))) {
    return "exponent is not a sign and two digits";
  }
  const int magnitude = (exponent[1] - '0') * 10 + (exponent[2] - '0');
  if (exponent[0] == '-' && magnitude == 0) return "exponent -00";
  if (mantissa.empty() || !is_digit(mantissa[0])) return "no digit before the exponent";
  read.add_digits(mantissa.substr(0, 1));
  if (mantissa.size() > 1) {
    if (mantissa[1] != '.' || mantissa.size() == 2 || !all_digits(mantissa.substr(2))) {
      return "mantissa is not d or d.ddd";
    }
    read.add_digits(mantissa.substr(2));
  }
  read.exponent_form = true;
  read.point = (exponent[0] == '-' ? -magnitude : magnitude) + 1;
  return {};
}

// ".000ddd", "dd.ddd", "ddd000" or "0".
std::string_view read_fixed_form(std::string_view body, ReadText& read) {
  if (body == "0") {
    read.zero = true;
    return {};
  }
  const std::size_t dot = body.find('.');
  if (dot == std::string_view::npos) {
    if (!all_digits(body)) return "stray character";
    const std::size_t last = body.find_last_not_of('0');
    if (last == std::string_view::npos) return "zeros only";
    read.add_digits(body.substr(0, last + 1));
    read.point = static_cast<int>(body.size());
    return {};
  }
  const std::string_view whole = body.substr(0, dot);
  const std::string_view places = body.substr(dot + 1);
  if (!all_digits(whole) || !all_digits(places)) return "stray character";
  if (places.empty()) return "point without places";
  if (whole.empty()) {
    const std::size_t first = places.find_first_not_of('0');
    if (first == std::string_view::npos) return "zeros only";
    read.add_digits(places.substr(first));
    read.point = -static_cast<int>(first);
  } else {
    read.add_digits(whole);
    read.add_digits(places);
    read.point = static_cast<int>(whole.size());
  }
  return {};
}

std::string_view read_text(std::string_view text, ReadText& read) {
  if (text.size() < 2 || text.size() > 13) return "length outside 2 to 13";
  if (text[0] != ' ' && text[0] != '-') return "no sign position";
  read.negative = text[0] == '-';
  const std::string_view body = text.substr(1);
  const std::string_view fault = body.find('E') != std::string_view::npos
                                     ? read_exponent_form(body, read)
                                     : read_fixed_form(body, read);
  if (!fault.empty() || read.zero) return fault;
  if (read.count > 7) return "more than 7 significant digits";
  if (read.first_digit == '0') return "leading zero";
  if (read.last_digit == '0') return "trailing zero in the significant digits";
  return {};
}

// 5^0 to 5^60, shared by every oracle and never changed after it is made.
const std::array<mpz_class, 61>& powers_of_five() {
  static const std::array<mpz_class, 61> powers = [] {
    std::array<mpz_class, 61> table;
    table[0] = 1;
    for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1] * 5;
    return table;
  }();
  return powers;
}

}  // namespace

bool NumberOracle::scaled_value_within(float value, int point, unsigned long lower,
                                       unsigned long upper) {
  // |value| = m x 2^e with a 24-bit m, from frexp rather than from the bit fields.
  int binary_exponent = 0;
  const double fraction = std::frexp(std::fabs(static_cast<double>(value)), &binary_exponent);
  const auto m = static_cast<unsigned long>(std::ldexp(fraction, 24));
  // value x 2 x 10^(8 - point) = m x 5^fives x 2^twos; factors with a negative power move to
  // the bound's side of the comparison.
  const int fives = 8 - point;
  const int twos = binary_exponent - 24 + 1 + fives;
  const auto& powers = powers_of_five();
  // In place, as the sweep calls this billions of times: no temporaries.
  scaled_value_ = powers[static_cast<std::size_t>(fives > 0 ? fives : 0)] * m;
  scaled_value_ <<= static_cast<mp_bitcnt_t>(twos > 0 ? twos : 0);
  auto compare_with = [&](unsigned long bound) {
    scaled_bound_ = powers[static_cast<std::size_t>(fives < 0 ? -fives : 0)] * bound;
    scaled_bound_ <<= static_cast<mp_bitcnt_t>(twos < 0 ? -twos : 0);
    return cmp(scaled_value_, scaled_bound_);
  };
  return compare_with(lower) >= 0 && compare_with(upper) < 0;
}

std::string_view NumberOracle::fault(std::uint32_t bits, std::string_view text) {
  const auto value = plaxen::bit_cast<float>(bits);
  if (!std::isfinite(value)) return "not a finite value";
  ReadText read;
  const std::string_view fault = read_text(text, read);
  if (!fault.empty()) return fault;
  if (value == 0) return text == " 0" ? std::string_view{} : "zero is not \" 0\"";
  if (read.zero) return "\" 0\" for a non-zero value";
  if (read.negative != std::signbit(value)) return "wrong sign position";

  const int count = read.count;
  const int point = read.point;
  if (read.exponent_form != (point > 7 || count - point > 7)) return "wrong form";
  if (point < -52 || point > 68) return "decimal point out of range";

  // The digits stand for R = D7 x 10^(point - 7), D7 their 7-digit integer. Values from
  // R - 1/2 unit to R + 1/2 unit (the upper end excluded) round half up to R; below
  // 10^(point - 1) the unit is ten times smaller. In units of 1/20 of the seventh digit:
  unsigned long d7 = read.digits;
  for (int i = count; i < 7; ++i) d7 *= 10;
  const unsigned long lower = 20 * d7 - (d7 == 1'000'000 ? 1 : 10);
  const unsigned long upper = 20 * d7 + 10;
  if (!scaled_value_within(value, point, lower, upper)) return "digits not the rounded value";
  return {};
}

}  // namespace plaxen::testing
