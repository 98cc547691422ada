// Code page 437: the glyph of every character code as a Unicode character, its UTF-8
// bytes, a printable ASCII stand-in for terminals without UTF-8, and the way back from a
// typed Unicode character to its code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plaxen::cp437 {

// The glyph of `code`. The 256 glyphs are distinct: 0x01-0x1F and 0x7F are their graphic
// symbols (smiley, heart, arrows, house), 0x00 is a figure space and 0xFF a no-break space.
char32_t code_point(std::uint8_t code);

// The glyph of `code` in UTF-8 (1 to 3 bytes).
std::string_view utf8(std::uint8_t code);

// A printable ASCII character (0x20-0x7E) that looks like the glyph of `code`.
char ascii(std::uint8_t code);

// The code whose glyph is `character`, if there is one.
std::optional<std::uint8_t> from_code_point(char32_t character);

// Whether the glyph of `code` is an empty cell: codes 0, 32 and 255.
constexpr bool is_blank(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

}  // namespace plaxen::cp437
