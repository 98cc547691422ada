#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/web/browser_keys.h"

// The page's host (made in run.js) is the module's `host`; these calls are all the program
// asks of it. Cells are byte pairs (code, attribute), row-major; rows and columns count
// from 1.
// NOLINTBEGIN: the bodies are JavaScript
// clang-format off
EM_JS(void, host_clear, (), { Module.host.clear(); });
EM_JS(void, host_rows, (const void* cells, int first, int last), {
  Module.host.rows(HEAPU8.subarray(cells, cells + (last - first + 1) * 160), first);
});
EM_JS(void, host_cursor, (int row, int column, int half_block, int visible), {
  Module.host.cursor(row, column, half_block !== 0, visible !== 0);
});
EM_JS(void, host_end, (int row, int column), { Module.host.end(row, column); });
EM_JS(void, host_bell, (), { Module.host.bell(); });
EM_JS(void, host_say, (const char* text), { Module.host.say(UTF8ToString(text)); });
EM_ASYNC_JS(void, host_key_wanted, (), { await Module.host.keyWanted(); });
// clang-format on
// NOLINTEND

namespace plaxen::web {
namespace {

static_assert(sizeof(Cell) == 2 && offsetof(Cell, code) == 0 && offsetof(Cell, attribute) == 1);

WebPlatform* running_platform = nullptr;

// Lines for the page's screen reader text, each once.
void say(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) host_say(line.c_str());
}

}  // namespace

void PageCells::clear() { host_clear(); }

void PageCells::write_rows(const TextScreen& view, int first, int last) {
  host_rows(&view.at(first, 1), first, last);
}

void PageCells::place_cursor(const DisplayCursor& cursor) {
  host_cursor(cursor.row, cursor.column, cursor.shape == CursorShape::half_block ? 1 : 0,
              cursor.visible ? 1 : 0);
}

WebPlatform::WebPlatform() { running_platform = this; }

WebPlatform::~WebPlatform() {
  if (running_platform == this) running_platform = nullptr;
}

WebPlatform* WebPlatform::running() { return running_platform; }

void WebPlatform::bell() { host_bell(); }

void WebPlatform::delay(int milliseconds) {
  if (milliseconds > 0) emscripten_sleep(static_cast<unsigned>(milliseconds));
}

void WebPlatform::show(const TextScreen& screen) {
  display_.show(screen);
  narrator_.shown(screen);
}

Key WebPlatform::read_key() {
  if (keys_.empty()) say(narrator_.waiting());
  while (keys_.empty()) host_key_wanted();
  const Key key = keys_.front();
  keys_.pop_front();
  narrator_.key_read(key);
  return key;
}

bool WebPlatform::write_output(std::string_view bytes) {
  static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stdout));
  return true;
}

void WebPlatform::finish(const TextScreen& screen) {
  display_.finish(screen);
  say(narrator_.ended(screen));
  host_end(screen.cursor_row, screen.shown_cursor_column());
  keys_.clear();
  running_platform = nullptr;
}

}  // namespace plaxen::web

// What the host calls. Each returns 1 when the running program takes the key (the host
// then keeps the browser from acting on it), 0 when not.
namespace {

int take_key(const std::optional<plaxen::Key>& key) {
  plaxen::web::WebPlatform* platform = plaxen::web::WebPlatform::running();
  if (platform == nullptr || !key) return 0;
  platform->take(*key);
  return 1;
}

}  // namespace

extern "C" {

// A KeyboardEvent: its `code` and `key`, the character `key` is (or 0), and the
// modifiers as bits: 1 Shift, 2 Ctrl, 4 Alt, 8 AltGraph.
EMSCRIPTEN_KEEPALIVE int plaxen_key_down(const char* code, const char* key, int typed,
                                         int modifiers) {
  const plaxen::web::BrowserKey event{code,
                                      key,
                                      static_cast<char32_t>(typed),
                                      (modifiers & 1) != 0,
                                      (modifiers & 2) != 0,
                                      (modifiers & 4) != 0,
                                      (modifiers & 8) != 0};
  return take_key(plaxen::web::translate_browser_key(event));
}

// A character of text typed on a touch keyboard (`pasted` 0) or pasted (1). 0 for a
// character without a glyph: the host rings for a pasted one.
EMSCRIPTEN_KEEPALIVE int plaxen_text(int character, int pasted) {
  return take_key(plaxen::web::text_key(static_cast<char32_t>(character), pasted != 0));
}

// The Unicode character of the glyph of `code`, for the text of the screen's rows.
EMSCRIPTEN_KEEPALIVE int plaxen_glyph(int code) {
  return static_cast<int>(plaxen::cp437::code_point(static_cast<std::uint8_t>(code)));
}
}
