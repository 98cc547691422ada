// Keys into editing codes: character codes, PC scan codes of extended keys, and the bytes
// of a redirected standard input.
#include "console/line_editor.h"

namespace plaxen {
namespace {

using Kind = KeyAction::Kind;

constexpr KeyAction ordinary(std::uint8_t code) { return {Kind::ordinary, code}; }
constexpr KeyAction editing(EditCode code) {
  return {Kind::editing, static_cast<std::uint8_t>(code)};
}
constexpr KeyAction bell{Kind::bell, 0};
constexpr KeyAction ignored{Kind::ignored, 0};

// Codes 1 to 31. The editing codes 7, 12, 30 and 31 only ring the bell; Ctrl-Z (26) is an
// ordinary character, unlike the editing code 26 of Ctrl-PgDn.
KeyAction translate_control_character(std::uint8_t code) {
  switch (code) {
    case 2: return editing(EditCode::word_left);
    case 3: return editing(EditCode::break_stop);
    case 5: return editing(EditCode::erase_to_end);
    case 6: return editing(EditCode::word_right);
    case 8: return editing(EditCode::backspace);
    case 9: return editing(EditCode::tab);
    case 10: return editing(EditCode::insert_off);
    case 11: return editing(EditCode::home);
    case 13: return editing(EditCode::enter);
    case 14: return editing(EditCode::end);
    case 18: return editing(EditCode::switch_insert);
    case 20: return editing(EditCode::switch_key_line);
    case 21:
    case 27: return editing(EditCode::erase_line);
    case 28: return editing(EditCode::right);
    case 29: return editing(EditCode::left);
    case 7:
    case 12:
    case 30:
    case 31: return bell;
    default: return ordinary(code);
  }
}

bool in(std::uint8_t code, std::uint8_t first, std::uint8_t last) {
  return code >= first && code <= last;
}

// Alt with a letter, a digit, minus or equals; Shift, Ctrl or Alt with a function key;
// and the other extended keys that only ring.
bool is_bell_scan_code(std::uint8_t code) {
  const bool alt_letter = in(code, 0x10, 0x19) || in(code, 0x1E, 0x26) || in(code, 0x2C, 0x32);
  const bool shifted_function = in(code, 0x54, 0x71) || in(code, 0x87, 0x8C);
  const bool alt_digit_or_ctrl_page_up = in(code, 0x78, 0x84);
  const bool single = code == 0x03 || code == 0x0F || code == 0x49 || code == 0x51 || code == 0x72;
  return alt_letter || shifted_function || alt_digit_or_ctrl_page_up || single;
}

KeyAction translate_scan_code(std::uint8_t code) {
  if (in(code, 0x3B, 0x44)) return {Kind::function_key, static_cast<std::uint8_t>(code - 0x3A)};
  if (in(code, 0x85, 0x86)) return {Kind::function_key, static_cast<std::uint8_t>(code - 0x7A)};
  switch (code) {
    case 0x73: return editing(EditCode::word_left);     // Ctrl-Left
    case 0x75: return editing(EditCode::erase_to_end);  // Ctrl-End
    case 0x74: return editing(EditCode::word_right);    // Ctrl-Right
    case 0x47: return editing(EditCode::home);
    case 0x4F: return editing(EditCode::end);
    case 0x52: return editing(EditCode::switch_insert);  // Insert
    case 0x4D: return editing(EditCode::right);
    case 0x4B: return editing(EditCode::left);
    case 0x53: return editing(EditCode::delete_char);
    case 0x77:  // Ctrl-Home, editing code 12
    case 0x76:  // Ctrl-PgDn, editing code 26
    case 0x48:  // Up, editing code 30
    case 0x50:  // Down, editing code 31
      return bell;
    default: return is_bell_scan_code(code) ? bell : ignored;
  }
}

// A character that arrived as text enters as itself, the codes below 32 that are ordinary
// characters as keys too (☺ ♦ ☼ ► ◄ ‼ and the like); one whose code would be an editing
// key (♥ Ctrl-C, ♪ Enter, ◘ Backspace, § and ← erase) only rings: pasted text never edits.
// ² (253) is ignored as its key is: the ² key of a French keyboard arrives as text from a
// UTF-8 terminal, the Windows console and the page alike, and typed and pasted text cannot
// be told apart in a terminal.
KeyAction translate_glyph(std::uint8_t code) {
  if (code == 253) return ignored;
  if (code >= 32) return ordinary(code);
  const bool ordinary_control =
      code != 0 && translate_control_character(code).kind == Kind::ordinary;
  return ordinary_control ? ordinary(code) : bell;
}

}  // namespace

KeyAction translate_key(Key key) {
  switch (key.kind) {
    case Key::Kind::end_of_input: return {Kind::end_of_input, 0};
    case Key::Kind::extended: return translate_scan_code(key.code);
    case Key::Kind::glyph: return translate_glyph(key.code);
    case Key::Kind::character: break;
  }
  if (key.code == 0 || key.code == 253) return ignored;
  if (key.code < 32) return translate_control_character(key.code);
  return ordinary(key.code);
}

// Byte 0 stands for character 254, and 253 is a character here. A line ends at 13 or at
// 10, so that files with either line end read alike (the 10 of a 13 10 never comes here).
KeyAction translate_input_byte(Key key) {
  if (key.kind != Key::Kind::character) return translate_key(key);
  switch (key.code) {
    case 0: return ordinary(254);
    case 10: return editing(EditCode::enter);
    case 253: return ordinary(253);
    case 254: return bell;
    default: return translate_key(key);
  }
}

}  // namespace plaxen
