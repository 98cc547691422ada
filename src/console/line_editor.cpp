// The line editor: the editing step on the line, the redraw that brings the screen up to
// date after each change, and the session that reads keys until Enter.
#include "console/line_editor.h"

#include <algorithm>
#include <utility>

#include "console/console_state.h"
#include "console/output.h"
#include "console/places.h"

namespace plaxen {
namespace {

constexpr std::size_t tab_width = 8;

// --- The editing step --------------------------------------------------------------------

bool is_word_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Left over separators, then over the word: the start of that word.
std::size_t word_left_target(const EntryLine& line) {
  std::size_t index = line.cursor_index;
  while (index > 0 && !is_word_character(line.text[index - 1])) --index;
  while (index > 0 && is_word_character(line.text[index - 1])) --index;
  return index;
}

// Right over the word, then over separators: the start of the next word.
std::size_t word_right_target(const EntryLine& line) {
  std::size_t index = line.cursor_index;
  const std::size_t length = line.text.size();
  while (index < length && is_word_character(line.text[index])) ++index;
  while (index < length && !is_word_character(line.text[index])) ++index;
  return index;
}

bool switches_insert_off(EditCode code) {
  switch (code) {
    case EditCode::backspace:
    case EditCode::tab:
    case EditCode::switch_insert:
    case EditCode::switch_key_line:
    case EditCode::delete_char: return false;
    default: return true;
  }
}

Edit move_cursor(EntryLine& line, std::size_t target) {
  if (target == line.cursor_index) return {};
  Edit edit{Edit::Kind::cursor_move, 0, line.cursor_index, line.text.size()};
  line.cursor_index = target;
  return edit;
}

// --- The screen --------------------------------------------------------------------------

// The cursor `cells` cells back, one step_back each.
void move_back(TextScreen& screen, std::size_t cells) {
  for (; cells > 0; --cells) step_back(screen);
}

// The cursor is never left beyond column 80: right after column 80 it goes on to column 1
// of the next row, where a blank is written (scrolling the window from its bottom row).
void leave_column_81(Console& console) {
  if (console.screen.cursor_column <= screen_columns) return;
  put_char(console, ' ');
  move_back(console.screen, 1);
}

// The screen cursor stands at the old cursor position; the text from `start` on is
// written again, the cells the text lost are blanked, and the screen cursor is taken to
// the new cursor position.
void redraw(Console& console, const EntryLine& line, const Edit& edit) {
  TextScreen& screen = console.screen;
  move_back(screen, edit.old_cursor - edit.start);
  put_codes(console, std::string_view{line.text}.substr(edit.start));
  const std::size_t length = line.text.size();
  if (edit.old_length > length) {
    const std::size_t lost = edit.old_length - length;
    put_codes(console, Text(lost, ' '));
    move_back(screen, lost);
  }
  move_back(screen, length - line.cursor_index);
  if (line.cursor_index == length) leave_column_81(console);
}

// A step right writes the character the cursor passes; where that fills column 80, the
// character now under the cursor (a blank at the end) is shown at the start of the next
// row. A step left only moves back.
void follow_cursor(Console& console, const EntryLine& line, std::size_t from) {
  const std::size_t to = line.cursor_index;
  if (to < from) {
    move_back(console.screen, from - to);
    return;
  }
  for (std::size_t index = from; index < to; ++index) {
    put_char(console, static_cast<std::uint8_t>(line.text[index]));
    if (console.screen.cursor_column > screen_columns) {
      const bool at_end = index + 1 == line.text.size();
      put_char(console, at_end ? ' ' : static_cast<std::uint8_t>(line.text[index + 1]));
      move_back(console.screen, 1);
    }
  }
}

// Row 25 in the current colours: on, the numbers 1 to 10 eight columns apart, each with
// its empty text area; off, blank. The cursor does not move.
void switch_key_line(Console& console) {
  console.key_line_on = !console.key_line_on;
  Text row;
  if (console.key_line_on) {
    for (int key = 1; key <= 10; ++key) {
      Text field = std::to_string(key);
      field.resize(8, ' ');
      row += field;
    }
  }
  row.resize(screen_columns, ' ');
  TextScreen& screen = console.screen;
  for (int column = 1; column <= screen_columns; ++column) {
    const auto code = static_cast<std::uint8_t>(row[static_cast<std::size_t>(column - 1)]);
    screen.at(key_line_row, column) = Cell{code, screen.attribute()};
  }
}

}  // namespace

Edit put_in(EntryLine& line, std::string_view codes) {
  const std::size_t cursor = line.cursor_index;
  const std::size_t length = line.text.size();
  const std::size_t count = codes.size();
  const std::size_t new_length =
      line.insert_mode ? length + count : std::max(length, cursor + count);
  if (new_length > max_line_length) return {Edit::Kind::refused, cursor, cursor, length};
  if (line.insert_mode) {
    line.text.insert(cursor, codes);
  } else {
    line.text.replace(cursor, std::min(count, length - cursor), codes);
  }
  line.cursor_index = cursor + count;
  return {Edit::Kind::redraw, cursor, cursor, length};
}

Edit apply_edit(EntryLine& line, EditCode code) {
  if (switches_insert_off(code)) line.insert_mode = false;
  const std::size_t cursor = line.cursor_index;
  const std::size_t length = line.text.size();
  // Most changes start at the cursor.
  const Edit from_cursor{Edit::Kind::redraw, cursor, cursor, length};
  switch (code) {
    case EditCode::word_left: return move_cursor(line, word_left_target(line));
    case EditCode::word_right: return move_cursor(line, word_right_target(line));
    case EditCode::left: return cursor > 0 ? move_cursor(line, cursor - 1) : Edit{};
    case EditCode::right:
      if (cursor == length) return {Edit::Kind::type_blank, cursor, cursor, length};
      return move_cursor(line, cursor + 1);
    case EditCode::break_stop:
    case EditCode::enter:
    case EditCode::end: line.cursor_index = length; return from_cursor;
    case EditCode::home: line.cursor_index = 0; return from_cursor;
    case EditCode::erase_to_end: line.text.resize(cursor); return from_cursor;
    case EditCode::erase_line:
      line.text.clear();
      line.cursor_index = 0;
      return {Edit::Kind::redraw, 0, cursor, length};
    case EditCode::delete_char:
      if (cursor == length) return {};
      line.text.erase(cursor, 1);
      return from_cursor;
    case EditCode::backspace:
      if (length == 0) return {};
      // At the start of the text the character under the cursor goes instead.
      if (cursor > 0) line.cursor_index = cursor - 1;
      line.text.erase(line.cursor_index, 1);
      return {Edit::Kind::redraw, line.cursor_index, cursor, length};
    case EditCode::tab: return put_in(line, Text(tab_width - cursor % tab_width, ' '));
    case EditCode::switch_insert: line.insert_mode = !line.insert_mode; return {};
    case EditCode::insert_off:
    case EditCode::switch_key_line: return {};
  }
  return {};
}

LineEditor::LineEditor(Console& console)
    : console_(console),
      policy_(console.policy),
      cursor_was_visible_(console.screen.cursor_visible) {}

std::optional<Text> LineEditor::step() {
  if (!held_ && pending_due()) {
    put_pending();
    return std::nullopt;
  }
  const KeyAction action = held_ ? *std::exchange(held_, std::nullopt) : next_key();
  switch (action.kind) {
    case KeyAction::Kind::ordinary: pending_ += static_cast<char>(action.code); return std::nullopt;
    case KeyAction::Kind::function_key:  // no function key has a text
    case KeyAction::Kind::ignored: return std::nullopt;
    default: break;
  }
  if (!pending_.empty()) {
    held_ = action;
    put_pending();
    return std::nullopt;
  }
  return carry_out(action);
}

// The group goes in when it is full, or, from the keyboard, as soon as no further key is
// waiting. Redirected input is read in full groups.
bool LineEditor::pending_due() {
  if (pending_.empty()) return false;
  if (pending_.size() >= pending_group_limit) return true;
  return policy_.put_when_idle && !console_.platform.key_waiting();
}

// While the editor waits, the cursor is shown in the shape of the mode; a key already
// waiting is taken without a frame.
KeyAction LineEditor::next_key() {
  TextScreen& screen = console_.screen;
  Platform& platform = console_.platform;
  if (!platform.key_waiting()) {
    screen.cursor_visible = true;
    screen.cursor_shape = line_.insert_mode ? CursorShape::half_block : CursorShape::underline;
    platform.show(screen);
  }
  const Key key = platform.read_key();
  screen.cursor_visible = false;
  return policy_.lf_is_enter ? typed_line_key(key) : policy_.translate(key);
}

// A line typed on a terminal that cannot place its cursor ends with CR (a terminal's
// Enter), LF (what an editor's shell buffer sends) or CR LF: each is one Enter. The LF of
// a CR LF comes with its CR, already waiting when the CR is taken.
KeyAction LineEditor::typed_line_key(Key key) {
  const bool character = key.kind == Key::Kind::character;
  const bool lf_after_cr = std::exchange(console_.lf_may_follow_cr, false);
  if (character && key.code == 10) {
    if (lf_after_cr) return {KeyAction::Kind::ignored, 0};
    return {KeyAction::Kind::editing, static_cast<std::uint8_t>(EditCode::enter)};
  }
  if (character && key.code == 13) console_.lf_may_follow_cr = console_.platform.key_waiting();
  return policy_.translate(key);
}

void LineEditor::put_pending() {
  show(put_in(line_, pending_));
  pending_.clear();
}

std::optional<Text> LineEditor::carry_out(KeyAction action) {
  if (action.kind == KeyAction::Kind::bell) {
    ring_bell(console_);
    return std::nullopt;
  }
  if (action.kind == KeyAction::Kind::end_of_input) {
    show(apply_edit(line_, EditCode::end));
    end_line();
    raise_run_time_error(console_, RunTimeError{input_past_end}, places::input_end);
  }
  switch (action.edit()) {
    case EditCode::break_stop:
      show(apply_edit(line_, EditCode::break_stop));
      end_line();
      stop_on_break(console_);
    case EditCode::enter: return enter();
    case EditCode::switch_key_line: switch_key_line(console_); return std::nullopt;
    default: break;
  }
  const Edit edit = apply_edit(line_, action.edit());
  if (edit.kind == Edit::Kind::type_blank) {
    pending_ += ' ';
  } else {
    show(edit);
  }
  return std::nullopt;
}

// The cursor goes to the end of the text, and the screen cursor back to where it stood
// when Enter was pressed: the line end that follows starts from that row.
Text LineEditor::enter() {
  TextScreen& screen = console_.screen;
  const std::uint8_t row = screen.cursor_row;
  const std::uint8_t column = screen.cursor_column;
  show(apply_edit(line_, EditCode::enter));
  screen.cursor_row = row;
  screen.cursor_column = column;
  // The stream takes the line now, unless it has been echoed into it as it was typed.
  if (policy_.echo == Echo::on_screen || policy_.echo == Echo::none) {
    console_.output->write(line_.text);
  }
  end_line();
  return line_.text;
}

void LineEditor::show(const Edit& edit) {
  if (edit.kind == Edit::Kind::refused) {
    ring_bell(console_);
    return;
  }
  if (policy_.echo == Echo::none) return;
  if (policy_.echo == Echo::in_stream) {
    if (edit.kind == Edit::Kind::redraw) echo_in_stream();
    return;
  }
  if (edit.kind == Edit::Kind::redraw) redraw(console_, line_, edit);
  if (edit.kind == Edit::Kind::cursor_move) follow_cursor(console_, line_, edit.old_cursor);
}

// What changed since the last echo is taken back (Backspace, blank, Backspace for each
// character from the first that differs) and the text from there written again, so that
// the terminal shows the line's text whatever the edit; the cursor is not shown.
void LineEditor::echo_in_stream() {
  const Text& text = line_.text;
  const auto kept = static_cast<std::size_t>(
      std::mismatch(echoed_.begin(), echoed_.end(), text.begin(), text.end()).first -
      echoed_.begin());
  std::string codes;
  for (std::size_t i = kept; i < echoed_.size(); ++i) codes += "\b \b";
  codes.append(text, kept);
  if (!codes.empty()) console_.output->write(codes);
  echoed_ = text;
}

void LineEditor::end_line() { console_.screen.cursor_visible = cursor_was_visible_; }

Text edit_line(Console& console) {
  LineEditor editor(console);
  for (;;) {
    if (std::optional<Text> text = editor.step()) return std::move(*text);
  }
}

}  // namespace plaxen
