// 64-bit words into and out of GMP integers. GMP's _ui functions take unsigned long, which
// has 32 bits on 32-bit targets, so wider values go through mpz_import and mpz_export.
#pragma once

#include <gmp.h>

#include <array>
#include <cstdint>

namespace plaxen::testing {

// z = high x 2^64 + low
inline void set_words(mpz_t z, std::uint64_t high, std::uint64_t low) {
  const std::array<std::uint64_t, 2> words{high, low};
  mpz_import(z, words.size(), 1, sizeof(std::uint64_t), 0, 0, words.data());
}

// The low 64 bits of |z|.
inline std::uint64_t low_word(const mpz_t z) {
  mpz_t low;
  mpz_init(low);
  mpz_tdiv_r_2exp(low, z, 64);
  std::uint64_t word = 0;
  mpz_export(&word, nullptr, -1, sizeof word, 0, 0, low);
  mpz_clear(low);
  return word;
}

}  // namespace plaxen::testing
