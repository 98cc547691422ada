#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "platform/cp437.h"

namespace plaxen {
namespace {

// Decodes one well-formed UTF-8 character.
char32_t decode_utf8(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]));
  };
  switch (bytes.size()) {
    case 1: return byte(0);
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default: return 0xFFFFFFFF;
  }
}

// glibc's own IBM437 table: the UTF-8 of one code.
std::string iconv_glyph(std::uint8_t code) {
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* in_pointer = in;
  char* out_pointer = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  EXPECT_NE(iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left),
            static_cast<std::size_t>(-1));
  iconv_close(converter);
  return std::string(out, sizeof out - out_left);
}

TEST(Cp437, PrintableCodesMatchTheSystemCodePageTable) {
  // A cross build's C library finds its converters only where tools/cross-deps unpacked
  // them; riscv64 has no Debian 12 C library to take them from.
  const iconv_t probe = iconv_open("UTF-8", "IBM437");
  if (probe == reinterpret_cast<iconv_t>(-1))
    GTEST_SKIP() << "no IBM437 converter in this C library";
  iconv_close(probe);
  for (int code = 0x20; code <= 0xFE; ++code) {
    if (code == 0x7F) continue;
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(cp437::utf8(c), iconv_glyph(c)) << "code " << code;
  }
}

TEST(Cp437, ControlCodesShowTheirSymbols) {
  // The symbols of codes 0x01-0x1F, then 0x7F; the system table maps these to controls.
  const char32_t symbols[] = {U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂',
                              U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬',
                              U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};
  for (int code = 1; code <= 0x1F; ++code) {
    EXPECT_EQ(cp437::code_point(static_cast<std::uint8_t>(code)), symbols[code - 1])
        << "code " << code;
  }
  EXPECT_EQ(cp437::code_point(0x7F), U'⌂');
  EXPECT_EQ(cp437::utf8(3), "\u2665");
}

TEST(Cp437, GlyphsAreDistinctAndTheirUtf8Agrees) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const char32_t glyph = cp437::code_point(c);
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    EXPECT_EQ(decode_utf8(cp437::utf8(c)), glyph) << "code " << code;
    // No glyph is a control character in either C0 or C1.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437, TypedCharactersFindTheirCodes) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(cp437::from_code_point(cp437::code_point(c)), c) << "code " << code;
  }
  EXPECT_EQ(cp437::from_code_point(U'é'), 0x82);
  EXPECT_EQ(cp437::from_code_point(U'€'), std::nullopt);
  EXPECT_EQ(cp437::from_code_point(U'ő'), std::nullopt);
  EXPECT_EQ(cp437::from_code_point(0x0D), std::nullopt);  // a control is no glyph
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    const char stand_in = cp437::ascii(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(stand_in >= 0x20 && stand_in <= 0x7E) << "code " << code;
    if (code >= 0x20 && code <= 0x7E) {
      EXPECT_EQ(stand_in, code);
    }
  }
  // Blanks stay blank, letters keep their base letter.
  EXPECT_EQ(cp437::ascii(0), ' ');
  EXPECT_EQ(cp437::ascii(255), ' ');
  EXPECT_EQ(cp437::ascii(0x82), 'e');
  EXPECT_EQ(cp437::ascii(0x99), 'O');
  EXPECT_EQ(cp437::ascii(0xC4), '-');
  EXPECT_EQ(cp437::ascii(0xCD), '=');
}

}  // namespace
}  // namespace plaxen
