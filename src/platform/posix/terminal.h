// The platform on a real terminal: the keyboard in raw mode on standard input, frames
// of the screen model on the terminal, the bell, delays, redirected standard streams,
// and the terminal given back as it was found at every way out.
//
// Where the screen is shown: on standard output when it is a terminal; otherwise on the
// terminal of standard input, when that is one; otherwise nowhere, and then nothing
// waits. Nothing but the bytes of `write_output` reaches a redirected standard output,
// nor a terminal that cannot place its cursor (TERM dumb or unset), where nothing shows
// the screen either.
#pragma once

#include <termios.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): timespec is POSIX

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/display.h"
#include "platform/posix/descriptor_input.h"
#include "platform/vt/cursor_style.h"
#include "platform/vt/key_decoder.h"
#include "platform/vt/vt_display.h"
#include "screen/platform.h"
#include "screen/screen.h"

namespace plaxen {

// Puts a placeholder on each of descriptors 0 to 2 that is closed at start, before anything
// else opens a descriptor, so that none of the program's own (a pipe, a terminal) is given
// a standard stream's number and then read or written as that stream. The placeholder is
// /dev/null opened for reading only: a closed standard input reads as an input that has
// ended, and writes to a closed standard output or error fail, as they would on the
// closed descriptor.
void hold_closed_standard_descriptors();

// The modes of the terminal on `fd`. Modes that cannot be read are an error, a
// std::system_error with the system's reason, rather than settings made up from nothing:
// raw mode built on zeroed settings would also set the line's speed to 0, a hang-up.
termios terminal_modes_of(int fd);

struct TerminalStreams {
  int input_fd = 0;
  int output_fd = 1;
  // Whether this platform handles the process's signals for its terminal (see
  // terminal_signals.h); the program does, a test on a spare terminal need not.
  bool handle_signals = true;
  // Whether the terminal is asked for its cursor style at start (see cursor_style.h);
  // the program asks, a test's terminal with no one to answer need not be asked.
  bool ask_cursor_style = true;
};

class TerminalPlatform final : public Platform {
 public:
  // Tests each stream once for being a terminal, finds the display and puts a keyboard
  // into raw mode (or a display alone into its display-only mode). Throws what
  // terminal_modes_of throws, before any mode or signal has been changed.
  explicit TerminalPlatform(TerminalStreams streams = {});
  // Gives the terminal back as it was found if `finish` has not.
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;
  TerminalPlatform(TerminalPlatform&&) = delete;
  TerminalPlatform& operator=(TerminalPlatform&&) = delete;

  bool input_is_terminal() override { return input_terminal_; }
  bool output_is_terminal() override { return output_terminal_; }
  bool output_is_plain_terminal() override { return plain_terminal_; }
  bool input_is_plain_terminal() override { return plain_keyboard_; }
  void show(const TextScreen& screen) override;
  void bell() override;
  void delay(int milliseconds) override;
  // A SIGINT that comes while it waits is read as Ctrl-Break (code 3). From the keyboard
  // one that came before it was called is dropped; redirected input, read only while a
  // line is read, takes one that came since the last call first. Redirected input gives
  // every byte as a character.
  Key read_key() override;
  bool key_waiting() override;
  void discard_typeahead() override;
  bool write_output(std::string_view bytes) override;
  void finish(const TextScreen& screen) override;

 private:
  enum class Wake { input, signal, timeout };

  Wake wait(int timeout_ms);
  // The next key that needs no wait, if there is one.
  std::optional<Key> ready_key();
  // Reads what the input has; returns the number of bytes from a terminal.
  std::size_t read_input();
  // Acts on a new size or a resume after a stop: the next frame repaints everything.
  // Returns whether one of them came.
  bool take_display_events();
  void give_back_terminal();
  void give_back_input();
  bool answers_reach_the_keyboard() const;
  void ask_cursor_style();
  // Acts on the replies the decoder has taken out of the keys.
  void take_replies();
  // Past the window, an Esc no longer waits the reply timeout.
  void close_reply_window_when_due();
  void settle_replies();
  void write_display(std::string_view bytes) const;
  // The cursor sequences for the style known now, in the display and the handlers.
  void adopt_cursor_style();

  TerminalStreams streams_;
  bool input_terminal_;
  bool places_cursor_;  // TERM names a terminal that can place its cursor
  // Standard output is a terminal that cannot place its cursor (TERM dumb, empty or unset):
  // it gets the bytes of a redirected output, and no frame or control sequence.
  bool plain_terminal_;
  bool plain_keyboard_;  // standard input is a terminal, and TERM says it is such a one
  bool output_terminal_;
  // Where frames go; -1: nowhere. Opened here when it is not standard output.
  int display_fd_ = -1;
  // A non-blocking descriptor of the display for the signal handlers; -1: none.
  int restore_fd_ = -1;
  // The terminal whose modes are changed for the run: the keyboard, or the display.
  int modes_fd_ = -1;
  termios found_modes_{};
  termios run_modes_{};
  bool modes_changed_ = false;
  bool input_ended_ = false;
  // Bytes still to read that were queued before the keyboard's mode changed (at start, or
  // while stopped), translated by the settings found at start.
  std::size_t typed_ahead_ = 0;
  bool linux_console_ = false;
  // The cursor style the terminal reported (its DECSCUSR parameter), if it has, and until
  // when its replies are expected.
  std::optional<std::string> reported_style_;
  bool asked_ = false;
  bool attributes_answered_ = false;  // the DA1 reply, the last one asked for, came
  timespec replies_due_{};
  // What puts the display back on an early way out (restore_sequence).
  std::string restore_;
  KeyDecoder decoder_;
  std::optional<DescriptorInput> redirected_input_;
  VtDisplay display_;
};

}  // namespace plaxen
