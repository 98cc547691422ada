// The platform in a web page: frames of the screen model shown through the shared display
// pipeline, whose cells go to the page's host (its scripts: run.js hands them to
// painter.js, which paints them on the canvas); keys from the host's keyboard, touch and
// paste events, queued here until the program reads them; the bell and delays; and the
// new lines for the page's screen reader text (the narrator). Waits (for a key, a delay)
// give the browser back its thread until they end.
//
// The page is the display and the keyboard: both standard streams count as the
// interactive display, and nothing is redirected. It has no shell: at the end the last
// frame stays, with the cursor at its place.
#pragma once

#include <deque>
#include <string_view>

#include "platform/display/display.h"
#include "platform/web/narrator.h"
#include "screen/platform.h"

namespace plaxen::web {

// The host's canvas as a cell display.
class PageCells final : public CellSink {
 public:
  void clear() override;
  void write_rows(const TextScreen& view, int first, int last) override;
  void place_cursor(const DisplayCursor& cursor) override;
  // A page has no shell to make room for: the last frame stays as it is.
  void end(int row) override { static_cast<void>(row); }
};

class WebPlatform final : public Platform {
 public:
  // Takes the host's keys from now until `finish`.
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;
  WebPlatform(WebPlatform&&) = delete;
  WebPlatform& operator=(WebPlatform&&) = delete;

  bool input_is_terminal() override { return true; }
  bool output_is_terminal() override { return true; }
  void show(const TextScreen& screen) override;
  void bell() override;
  void delay(int milliseconds) override;
  Key read_key() override;
  bool key_waiting() override { return !keys_.empty(); }
  void discard_typeahead() override { keys_.clear(); }
  bool write_output(std::string_view bytes) override;
  // The last frame, with the cursor at the screen's cursor as the page showed it at start:
  // a visible underline.
  void finish(const TextScreen& screen) override;

  // A key from the host, queued for `read_key`.
  void take(const Key& key) { keys_.push_back(key); }
  // The platform of the run in progress, or nullptr before it starts and once it ends.
  static WebPlatform* running();

 private:
  PageCells cells_;
  CellDisplay display_{cells_, {screen_rows, screen_columns}};
  std::deque<Key> keys_;
  Narrator narrator_;
};

}  // namespace plaxen::web
