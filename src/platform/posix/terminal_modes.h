// The pure pieces of terminal handling: the keyboard's raw mode, the size a terminal
// reports, and the bytes that give a terminal back in its everyday state.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/terminal_size.h"

namespace plaxen {

// The terminal modes for reading single key presses: no echo, no line editing, and every
// control key a key of its own (Ctrl-C, Ctrl-Z, Ctrl-\ raise no signal, Ctrl-S and Ctrl-Q
// stop no output, Ctrl-V quotes nothing), Enter read as 13, one byte enough for a read.
// Output processing stays as found, so that plain text written to the terminal (a message
// on standard error) still starts its lines in column 1.
termios raw_mode(termios modes);

// The modes for a terminal that shows the screen while standard input is a file or a
// pipe: keys typed there are not echoed into the frames, and Ctrl-C (like every signal
// key) still raises its signal, without the flush of pending output that would cut a
// frame in the middle. Everything else stays as found.
termios display_only_mode(termios modes);

// The byte that was typed for `queued`, a byte that waited in the terminal's input queue
// while `found` (the settings at start) was in force: the input translation of those
// settings undone, so that a carriage return the terminal turned into a line feed (ICRNL)
// is Enter again, and a line feed turned into a carriage return (INLCR) is a line feed.
std::uint8_t typed_byte(std::uint8_t queued, const termios& found);

// Whether a locale name (as LANG and the LC_ variables give it: language_TERRITORY.codeset
// followed by @modifier, each part optional) names UTF-8 as its codeset, spelt "UTF-8" or
// "utf8" in any case.
bool names_utf8_codeset(std::string_view locale_name);

// The terminal's erase character, which the keyboard sends for Backspace; 127 when the
// terminal has none.
std::uint8_t erase_character(const termios& modes);

// The size in a TIOCGWINSZ report; the standard 80x25 when the report gives no size.
TerminalSize terminal_size(const winsize& window);

// Whether the terminal erases in the current background colour ("back colour erase"),
// judged from the environment alone: TERM names the terminal that shows the program, STY
// is set inside GNU screen (whose cells erase in the default colours unless it is told
// otherwise), TMUX inside tmux. Only the families known to erase in the background colour
// count; an unknown terminal, or GNU screen anywhere on the way, does not.
bool erases_in_background_colour(std::string_view term, bool in_screen, bool in_tmux);

// Puts a terminal back into its everyday state from whatever a frame left it in, keeping
// what it shows, with `cursor_style` (see cursor_style.h) giving the user's cursor style
// back. Prepared for the signal handlers, where no renderer can be asked.
std::string restore_sequence(std::string_view cursor_style);

}  // namespace plaxen
