// The display pipeline every backend shows the screen through: the view of the screen for
// the display's size (with its size notice), the last screen shown, the repaint after a
// resize, the shell's row and the last frame of the run. A backend gives it only what it
// alone knows: where the frames go (VT bytes to a terminal, or cells to a cell display)
// and the display's size. Pure: frames go to the sink it is given, nothing else is touched.
#pragma once

#include <optional>

#include "platform/display/cell_front.h"
#include "platform/display/screen_view.h"
#include "platform/display/terminal_size.h"
#include "screen/screen.h"

namespace plaxen {

// Where the shell's next line starts after the last frame of `view` on a display of
// `size`: column 1 of the row below the last row that holds anything, so that the line
// covers nothing the run wrote (below the screen a display is blank). One past the
// display's last row when that row holds something: the display scrolls up a line for it.
int shell_row(const TextScreen& view, TerminalSize size);

// The cursor as a cell display shows it, at a row and column of the display (1-based).
struct DisplayCursor {
  int row = 1;
  int column = 1;
  CursorShape shape = CursorShape::underline;
  bool visible = true;
  friend bool operator==(const DisplayCursor&, const DisplayCursor&) = default;
};

// A display drawn cell by cell.
class CellSink {
 public:
  virtual ~CellSink() = default;
  // What the display shows is not known (the first frame, a new size): every cell of it
  // blank in its own colours, those beside and below the screen too.
  virtual void clear() = 0;
  // Rows `first` to `last` (1-based, each of `screen_columns` cells) of `view` to show.
  virtual void write_rows(const TextScreen& view, int first, int last) = 0;
  // The cursor as it is to be shown; after every frame but the last.
  virtual void place_cursor(const DisplayCursor& cursor) = 0;
  // The end of the run, after the last frame's rows: the cursor at column 1 of `row`, where
  // the next program's output starts. One past the display's last row: the display
  // scrolls up a line and the cursor stands on its last row.
  virtual void end(int row) = 0;
};

class Display {
 public:
  explicit Display(TerminalSize size) : size_(size) {}
  virtual ~Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  Display(Display&&) = delete;
  Display& operator=(Display&&) = delete;

  // One frame: brings the display up to date with `screen`, seen through the view.
  void show(const TextScreen& screen);
  // The display has this size now, or has lost what it showed: the next frame repaints
  // everything. `repaint` shows the last screen again at once, when one was shown.
  void resize(TerminalSize size);
  void repaint();
  // The last frame of the run: the screen without the size notice, then the cursor on the
  // shell's row. Nothing is shown after it.
  void finish(const TextScreen& screen);

  TerminalSize size() const { return size_; }
  // Whether a frame has been shown and the run has not finished: the display may be in
  // any state a frame leaves it in.
  bool showing() const { return shown_.has_value(); }

 protected:
  virtual void draw(const TextScreen& view) = 0;
  virtual void draw_last(const TextScreen& view, int shell_row) = 0;
  virtual void lose_contents() = 0;

 private:
  // The last row `screen` changed since the last frame; 0 for none, or for a first frame.
  int written_row(const TextScreen& screen) const;

  TerminalSize size_;
  ScreenView view_;
  std::optional<TextScreen> shown_;
};

// A display drawn through a cell sink: only the rows that changed are written.
class CellDisplay final : public Display {
 public:
  // `sink` outlives the display.
  CellDisplay(CellSink& sink, TerminalSize size) : Display(size), sink_(sink) {}

 private:
  void draw(const TextScreen& view) override;
  void draw_last(const TextScreen& view, int shell_row) override;
  void lose_contents() override;
  void write_changed_rows(const TextScreen& view);

  CellSink& sink_;
  CellFront front_;
  bool clear_pending_ = true;
};

}  // namespace plaxen
