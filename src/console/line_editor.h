// The line editor behind edit_line: the line being typed, the translation of keys into
// editing codes, the editing step on the line alone, and the editor session that reads
// keys and keeps the screen up to date with the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace plaxen {

struct InputPolicy;

inline constexpr std::size_t max_line_length = 255;
// Typed characters are put into the line in groups of at most this many.
inline constexpr std::size_t pending_group_limit = 16;

// The line being typed: codes 1 to 255, the cursor between them, and the mode in which
// typed characters go in.
struct EntryLine {
  Text text;
  std::size_t cursor_index = 0;  // 0 to text.size()
  bool insert_mode = false;
};

// Editing codes carry the numbers of the control characters that stand for the same
// action; Delete is 127.
enum class EditCode : std::uint8_t {
  word_left = 2,
  break_stop = 3,
  erase_to_end = 5,
  word_right = 6,
  backspace = 8,
  tab = 9,
  insert_off = 10,
  home = 11,
  enter = 13,
  end = 14,
  switch_insert = 18,
  switch_key_line = 20,
  erase_line = 21,
  right = 28,
  left = 29,
  delete_char = 127,
};

// What a key stands for in the editor.
struct KeyAction {
  enum class Kind : std::uint8_t { ordinary, editing, function_key, bell, ignored, end_of_input };
  Kind kind = Kind::ignored;
  std::uint8_t code = 0;  // ordinary: the character; editing: the EditCode; function key: 1-12

  EditCode edit() const { return static_cast<EditCode>(code); }
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// A key from the keyboard.
KeyAction translate_key(Key key);
// A byte of redirected standard input, delivered as a character key. The platform gives
// a CR LF line end as the one key 13, so a 10 here is a line end of its own.
KeyAction translate_input_byte(Key key);

// What an editing step did to the line, so that the screen can follow.
struct Edit {
  enum class Kind : std::uint8_t {
    none,         // nothing to show
    redraw,       // the text from `start` on is written again (Home and End too)
    cursor_move,  // the cursor moved from `old_cursor`; no text changed
    type_blank,   // Right at the end of the text: a blank is to be typed
    refused,      // the line would pass 255 characters; it is unchanged
  };
  Kind kind = Kind::none;
  std::size_t start = 0;       // the first text position that changed
  std::size_t old_cursor = 0;  // the cursor index before the step
  std::size_t old_length = 0;  // the text length before the step
};

// Puts codes in at the cursor, inserted or overwriting by `insert_mode`; the cursor ends
// after them. A group that would make the line longer than 255 is refused whole.
Edit put_in(EntryLine& line, std::string_view codes);
// Carries out an editing code on the line. Break and Enter move the cursor to the end as
// End does; switching the key line leaves the line as it is.
Edit apply_edit(EntryLine& line, EditCode code);

// One run of the line editor over the console. edit_line steps it until Enter.
class LineEditor {
 public:
  explicit LineEditor(Console& console);

  // The next action: the pending group when it is due, otherwise one key. A key that is
  // not an ordinary character puts the pending group in first and is carried out by the
  // following step, so each step changes the line at most once. Returns the text when
  // Enter ends the line; a break or the end of redirected input ends the program.
  std::optional<Text> step();

  const EntryLine& line() const { return line_; }

 private:
  bool pending_due();
  KeyAction next_key();
  KeyAction typed_line_key(Key key);
  void put_pending();
  std::optional<Text> carry_out(KeyAction action);
  Text enter();
  void show(const Edit& edit);
  void echo_in_stream();
  void end_line();

  Console& console_;
  EntryLine line_;
  Text pending_;
  std::optional<KeyAction> held_;  // waits for the pending group to be put in
  Text echoed_;                    // the text echoed into the stream (Echo::in_stream)
  const InputPolicy& policy_;      // the console's, chosen at its start
  bool cursor_was_visible_;
};

}  // namespace plaxen
