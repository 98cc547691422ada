// plaxen::bit_cast: std::bit_cast where the C++ library has it, else the compiler's own
// builtin that it is made of (the library of the web build's toolchain lacks it).
#pragma once

#include <bit>  // std::bit_cast and __cpp_lib_bit_cast, where the library has them
#include <type_traits>

namespace plaxen {

#ifdef __cpp_lib_bit_cast
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace plaxen
