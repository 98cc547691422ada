// The keys of the byte sequences terminals send for them: the table of sequences the key
// decoder looks its complete sequences up in (CSI, SS3, Esc with a key, plain bytes,
// UTF-8), kept apart from the parser that finds where a sequence begins and ends. Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc_keys.h"
#include "screen/screen.h"

namespace plaxen::key_sequences {

// Modifier bits, numbered as in xterm's modifier parameter minus one.
inline constexpr unsigned shift = 1;
inline constexpr unsigned alt = 2;
inline constexpr unsigned ctrl = 4;

Key named_key(PcKey key, unsigned modifiers);

// A byte typed alone: a character code, the null key, or Backspace (the terminal's erase
// character, and DEL unless the erase character is ^H, when DEL is Delete).
Key plain_key(std::uint8_t byte, std::uint8_t erase_character);

// Alt with a key, sent as Esc and `second` (a printable byte, the erase character, DEL,
// ^H or CR): its key, or nothing for a key without an Alt code of its own. Esc Tab is
// Shift-Tab.
std::optional<Key> alt_key(std::uint8_t second, std::uint8_t erase_character);
// Whether Esc and `second` is Alt with a key (see alt_key); else the Esc is a key alone.
bool is_alt_key_byte(std::uint8_t second, std::uint8_t erase_character);

// A byte of printable ASCII, 0x20-0x7E.
bool is_printable(std::uint8_t byte);

// The key of a complete CSI (`csi`) or SS3 sequence with these parameter bytes and this
// final byte; nothing for the sequences of no key. `modifiers` come from outside the
// sequence (rxvt's Esc before it).
std::optional<Key> sequence_key(bool csi, std::string_view parameter_text, char final_byte,
                                unsigned modifiers);

// The parameters of a DA1 reply (CSI ? ... c): ? and then digits and semicolons.
bool is_device_attributes(std::string_view parameters);

// The form of a UTF-8 character by its lead byte: its length, the value bits of the lead,
// and the range of the second byte that excludes overlong forms, surrogates and values
// past U+10FFFF.
struct Utf8Lead {
  std::size_t length = 0;
  char32_t value = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
};
std::optional<Utf8Lead> utf8_lead(std::uint8_t lead);

}  // namespace plaxen::key_sequences
