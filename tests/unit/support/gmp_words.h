// 64-bit words into and out of GMP integers, and their size in bits. GMP's _ui functions
// and mpz_class's constructors take unsigned long, which has 32 bits on 32-bit targets, so
// wider values go through mpz_import and mpz_export.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>

namespace plaxen::testing {

// high x 2^64 + low
inline mpz_class from_words(std::uint64_t high, std::uint64_t low) {
  const std::array<std::uint64_t, 2> words{high, low};
  mpz_class z;
  mpz_import(z.get_mpz_t(), words.size(), 1, sizeof(std::uint64_t), 0, 0, words.data());
  return z;
}

inline mpz_class from_word(std::uint64_t value) { return from_words(0, value); }

// The low 64 bits of |z|.
inline std::uint64_t low_word(const mpz_class& z) {
  mpz_class low;
  mpz_tdiv_r_2exp(low.get_mpz_t(), z.get_mpz_t(), 64);
  std::uint64_t word = 0;
  mpz_export(&word, nullptr, -1, sizeof word, 0, 0, low.get_mpz_t());
  return word;
}

// The number of bits of |z|; 0 for zero.
inline long bit_length(const mpz_class& z) {
  return z == 0 ? 0 : static_cast<long>(mpz_sizeinbase(z.get_mpz_t(), 2));
}

}  // namespace plaxen::testing
