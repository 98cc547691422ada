#include "platform/posix/terminal_modes.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/vt/renderer.h"

namespace plaxen {

termios raw_mode(termios modes) {
  // Input: no signal on a break, no parity checks or stripping, no CR/NL translation (Enter
  // stays 13), no flow control.
  modes.c_iflag &= ~static_cast<tcflag_t>(BRKINT | INPCK | ISTRIP | PARMRK | INLCR | IGNCR | ICRNL |
                                          IXON | IXOFF);
  // Eight bits a character, without parity, so that every byte value comes through.
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  // Local: no echo, no canonical line, no signal keys, no extended keys (Ctrl-V, Ctrl-O).
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // A read returns as soon as one byte is there, with no timer.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

termios display_only_mode(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  modes.c_lflag |= ISIG | NOFLSH;
  return modes;
}

std::uint8_t typed_byte(std::uint8_t queued, const termios& found) {
  constexpr std::uint8_t carriage_return = 13;
  constexpr std::uint8_t line_feed = 10;
  if (queued == line_feed && (found.c_iflag & ICRNL) != 0) return carriage_return;
  if (queued == carriage_return && (found.c_iflag & INLCR) != 0) return line_feed;
  return queued;
}

bool names_utf8_codeset(std::string_view locale_name) {
  const std::size_t dot = locale_name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale_name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  const auto same_letter = [](char typed, char lower) {
    return (typed >= 'A' && typed <= 'Z' ? static_cast<char>(typed - 'A' + 'a') : typed) == lower;
  };
  return std::ranges::equal(codeset, std::string_view("utf-8"), same_letter) ||
         std::ranges::equal(codeset, std::string_view("utf8"), same_letter);
}

std::uint8_t erase_character(const termios& modes) {
  const cc_t erase = modes.c_cc[VERASE];
  if (erase == static_cast<cc_t>(_POSIX_VDISABLE)) return 127;
  return static_cast<std::uint8_t>(erase);
}

bool erases_in_background_colour(std::string_view term, bool in_screen, bool in_tmux) {
  // tmux names itself "tmux..." or, like GNU screen, "screen..."; it sets TMUX.
  if (term.starts_with("tmux")) return true;
  if (in_screen) return false;
  if (term.starts_with("screen")) return in_tmux;
  // xterm and the terminals that call themselves xterm (VTE, konsole, kitty's
  // "xterm-kitty"), rxvt-unicode, st ("st-256color", Debian's "stterm"), mlterm and the
  // Linux console.
  if (term == "st") return true;
  constexpr std::array<std::string_view, 8> families = {"xterm", "rxvt",   "vte",    "konsole",
                                                        "st-",   "stterm", "mlterm", "linux"};
  return std::ranges::any_of(families,
                             [&](std::string_view family) { return term.starts_with(family); });
}

TerminalSize terminal_size(const winsize& window) {
  if (window.ws_row == 0 || window.ws_col == 0) return {};
  return {window.ws_row, window.ws_col};
}

std::string restore_sequence(std::string_view cursor_style) {
  // CAN first: it abandons an escape sequence cut off in the middle. CR LF last: the
  // shell's prompt starts on a line of its own.
  std::string bytes = "\x18";
  bytes += state_reset(cursor_style);
  bytes += "\r\n";
  return bytes;
}

}  // namespace plaxen
