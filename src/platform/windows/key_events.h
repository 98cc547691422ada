// Key events of the Windows console into the keys of the console: the character code a
// key types, or the PC scan code of an extended key, with the codes the PC keyboard gives
// for each key under Shift, Ctrl and Alt. Pure and free of the system's headers, so that
// the translation is tested on every system; windows_platform.cpp fills a `KeyEvent` from
// each KEY_EVENT_RECORD.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/screen.h"

namespace plaxen::windows {

// The fields of a KEY_EVENT_RECORD the translation reads, with the system's values.
struct KeyEvent {
  bool key_down = true;
  std::uint16_t virtual_key = 0;  // VK_*
  std::uint16_t scan_code = 0;    // the PC keyboard's make code
  char16_t character = 0;         // uChar.UnicodeChar: the UTF-16 unit typed, or 0
  std::uint32_t control_state = 0;
};

// dwControlKeyState bits (wincon.h).
inline constexpr std::uint32_t right_alt_pressed = 0x0001;
inline constexpr std::uint32_t left_alt_pressed = 0x0002;
inline constexpr std::uint32_t right_ctrl_pressed = 0x0004;
inline constexpr std::uint32_t left_ctrl_pressed = 0x0008;
inline constexpr std::uint32_t shift_pressed = 0x0010;
inline constexpr std::uint32_t enhanced_key = 0x0100;

// Virtual-key codes the translation names (winuser.h).
namespace vk {
inline constexpr std::uint16_t cancel = 0x03;  // Ctrl-Break
inline constexpr std::uint16_t back = 0x08;
inline constexpr std::uint16_t tab = 0x09;
inline constexpr std::uint16_t enter = 0x0D;
inline constexpr std::uint16_t shift = 0x10;
inline constexpr std::uint16_t control = 0x11;
inline constexpr std::uint16_t menu = 0x12;  // Alt
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t prior = 0x21;  // PgUp
inline constexpr std::uint16_t next = 0x22;   // PgDn
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t snapshot = 0x2C;  // PrtSc
inline constexpr std::uint16_t insert = 0x2D;
inline constexpr std::uint16_t delete_key = 0x2E;
inline constexpr std::uint16_t digit_0 = 0x30;
inline constexpr std::uint16_t digit_2 = 0x32;
inline constexpr std::uint16_t letter_a = 0x41;
inline constexpr std::uint16_t numpad_0 = 0x60;
inline constexpr std::uint16_t f1 = 0x70;
inline constexpr std::uint16_t f12 = 0x7B;
inline constexpr std::uint16_t oem_plus = 0xBB;  // the key of = and +
inline constexpr std::uint16_t oem_minus = 0xBD;
}  // namespace vk

// The key one event stands for, or nothing: a release, a modifier key alone, a key the
// PC keyboard gives no code for, or a character outside code page 437.
//
// 1. Releases count only where the press never reaches a console program: the character
//    that Alt with keypad digits composed comes with the release of Alt, and Ctrl-PrtSc
//    with the release of PrtSc (the system keeps the press for its screenshot).
// 2. Ctrl-Break is the break key, character 3.
// 3. The keys whose codes depend on Shift, Ctrl and Alt (function keys, the cursor block,
//    Esc, Backspace, Tab, Enter) by a table of the PC keyboard's codes.
// 4. Alt with a key of the main block: its scan code (Alt-letters), or 78-83 hexadecimal
//    for the digits, minus and equals. AltGr (right Alt with left Ctrl) types characters.
// 5. Ctrl-2 is the extended key 3 (the null character's key).
// 6. Everything else by the character it types: ASCII and control codes as characters,
//    the rest as glyph keys of their code page 437 codes.
std::optional<Key> translate_key_event(const KeyEvent& event);

}  // namespace plaxen::windows
