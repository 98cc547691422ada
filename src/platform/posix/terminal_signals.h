// The process's signals as a terminal program must handle them. Every handler is
// async-signal-safe: it sets a flag, writes a byte to a wakeup pipe, or puts the terminal
// back with a prepared byte string and the saved modes before the process dies or stops.
// The byte string is written with a time limit, so that a terminal that reads nothing (a
// frozen emulator, a stalled link, output stopped by Ctrl-S) cannot hold the process:
// the modes and the ending come regardless.
#pragma once

#include <termios.h>

#include <string_view>

namespace plaxen::terminal_signals {

// Installs the handlers, each only where the signal's action is still the default:
// SIGINT (a break request), SIGWINCH (a new size), SIGTSTP, SIGTTIN, SIGTTOU and SIGCONT
// (stop and resume with the terminal restored meanwhile), and every other signal whose
// default action ends the process, the crash signals and the real-time ones included
// (restore, then die by the same signal); SIGPIPE is ignored, so that a standard output
// that nobody reads any more makes writes fail with EPIPE.
void install();
// Puts back the actions that `install` replaced.
void uninstall();

// The terminal the handlers restore: `input_fd` gets `found` back (and `raw` again on
// SIGCONT), `output_fd` the bytes of `restore` (a restore_sequence, copied); -1 leaves
// that part out. Called again, it replaces what the handlers knew. `output_fd` is best
// a non-blocking descriptor of the display's own (see open_terminal_of); on any other the
// handlers set O_NONBLOCK only for their write.
void attach_terminal(int input_fd, int output_fd, const termios& found, const termios& raw,
                     std::string_view restore);
// The terminal has been given back for good: the handlers leave it alone.
void detach_terminal();
// Bytes of this run have reached the display: from now on the handlers owe it the restore
// bytes. Before, a terminal the run has not written to is left as it is.
void note_output();

// Whether this process is a background job of the terminal `fd`: changing the terminal's
// modes would stop it. A terminal that is not the controlling one has no jobs (tcgetpgrp
// fails). Safe in a signal handler.
bool in_background_of(int fd);

// Readable after every signal the program acts on while it waits; -1 before `install`.
int wakeup_fd();
// Empties the wakeup pipe; the events stay until they are taken.
void drain_wakeup();

// Each returns whether its event came since it was last taken, and clears it.
bool take_interrupt();  // SIGINT
bool take_resume();     // SIGCONT
// How many SIGWINCHs came since last taken, and clears the count.
int take_resizes();

}  // namespace plaxen::terminal_signals
