/*
 * Turns named keys, Alt combinations and text characters into `Key` values by lookup in constant
 * tables. The three functions are independent and keep no state, so they can be called in any
 * order. Named keys index a table by their enum value and then pick a column by modifier. The two
 * character lookups return nothing when no key fits, which leaves the fallback to the caller.
 */
#include "platform/pc_keys.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/cp437.h"

namespace plaxen {
namespace {

// One row of the table below. The rows are filled by position, so reordering these fields would
// silently swap the codes of different modifiers.
struct Codes {
  Key plain, shift, ctrl, alt;
};
// In the order of `PcKey`.
constexpr std::array<Codes, 26> codes{{
    {character(27), character(27), character(27), extended(0x01)},     // Esc
    {character(8), character(8), character(127), extended(0x0E)},      // Backspace
    {character(9), extended(0x0F), extended(0x94), extended(0xA5)},    // Tab
    {character(13), character(13), character(10), extended(0x1C)},     // Enter
    {extended(0x48), extended(0x48), extended(0x8D), extended(0x98)},  // Up
    {extended(0x50), extended(0x50), extended(0x91), extended(0xA0)},  // Down
    {extended(0x4D), extended(0x4D), extended(0x74), extended(0x9D)},  // Right
    {extended(0x4B), extended(0x4B), extended(0x73), extended(0x9B)},  // Left
    {extended(0x47), extended(0x47), extended(0x77), extended(0x97)},  // Home
    {extended(0x4F), extended(0x4F), extended(0x75), extended(0x9F)},  // End
    {extended(0x49), extended(0x49), extended(0x84), extended(0x99)},  // PgUp
    {extended(0x51), extended(0x51), extended(0x76), extended(0xA1)},  // PgDn
    {extended(0x52), extended(0x52), extended(0x92), extended(0xA2)},  // Insert
    {extended(0x53), extended(0x53), extended(0x93), extended(0xA3)},  // Delete
    {extended(0x3B), extended(0x54), extended(0x5E), extended(0x68)},  // F1
    {extended(0x3C), extended(0x55), extended(0x5F), extended(0x69)},  // F2
    {extended(0x3D), extended(0x56), extended(0x60), extended(0x6A)},  // F3
    {extended(0x3E), extended(0x57), extended(0x61), extended(0x6B)},  // F4
    {extended(0x3F), extended(0x58), extended(0x62), extended(0x6C)},  // F5
    {extended(0x40), extended(0x59), extended(0x63), extended(0x6D)},  // F6
    {extended(0x41), extended(0x5A), extended(0x64), extended(0x6E)},  // F7
    {extended(0x42), extended(0x5B), extended(0x65), extended(0x6F)},  // F8
    {extended(0x43), extended(0x5C), extended(0x66), extended(0x70)},  // F9
    {extended(0x44), extended(0x5D), extended(0x67), extended(0x71)},  // F10
    {extended(0x85), extended(0x87), extended(0x89), extended(0x8B)},  // F11
    {extended(0x86), extended(0x88), extended(0x8A), extended(0x8C)},  // F12
}};
// Ties the table's declared size to the enum: `f1` is 14, so `f12` is 25 and 26 rows are needed.
// It does not check the order of the rows, nor that each one is written out.
static_assert(codes.size() == static_cast<std::size_t>(PcKey::f12) + 1);

}  // namespace

Key pc_key(PcKey key, Modifiers modifiers) {
  // Not range-checked: `key` must be one of the enum's values. F5 is 14 + 4 = 18, and with Ctrl
  // and Shift held its row gives extended 0x62.
  const Codes& row = codes[static_cast<std::size_t>(key)];
  if (modifiers.alt) return row.alt;
  if (modifiers.ctrl) return row.ctrl;
  if (modifiers.shift) return row.shift;
  return row.plain;
}

std::optional<Key> pc_alt_key(char c) {
  // The letter keys, A to Z.
  constexpr std::array<std::uint8_t, 26> letters = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // The table is in alphabetical order, not keyboard order: 'c' is index 2, giving 0x2E.
  if (c >= 'a' && c <= 'z') return extended(letters[static_cast<std::size_t>(c - 'a')]);
  if (c >= 'A' && c <= 'Z') return extended(letters[static_cast<std::size_t>(c - 'A')]);
  // Alt-1 to Alt-9, Alt-0, then the keys beside them and the other punctuation keys.
  if (c >= '1' && c <= '9') return extended(static_cast<std::uint8_t>(0x78 + (c - '1')));
  // Parallel to `other_codes`: a character's position here is the index of its code there, so both
  // must change together. ';' is at 5, giving 0x27.
  constexpr std::string_view others = "0-=[];'`\\,./";
  constexpr std::array<std::uint8_t, 12> other_codes = {0x81, 0x82, 0x83, 0x1A, 0x1B, 0x27,
                                                        0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
  if (const std::size_t at = others.find(c); at != std::string_view::npos) {
    return extended(other_codes[at]);
  }
  // Shifted characters such as '!' end here, as does a null character, since the view excludes the
  // literal's terminator.
  return std::nullopt;
}

std::optional<Key> glyph_key(char32_t character) {
  const std::optional<std::uint8_t> code = cp437::from_code_point(character);
  if (!code || *code == 0) return std::nullopt;
  return Key{Key::Kind::glyph, *code};
}

}  // namespace plaxen
