// The platform in a web page: frames of the screen model handed to the page's host
// (host.js), which paints them on its canvas; keys from the host's keyboard, touch and
// paste events, queued here until the program reads them; the bell and delays. Waits
// (for a key, a delay) give the browser back its thread until they end.
//
// The page is the display and the keyboard: both standard streams count as the
// interactive display, and nothing is redirected.
#pragma once

#include <deque>
#include <string_view>

#include "screen/platform.h"

namespace plaxen::web {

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
  void finish(const TextScreen& screen) override;

  // A key from the host, queued for `read_key`.
  void take(const Key& key) { keys_.push_back(key); }
  // The platform of the run in progress, or nullptr before it starts and once it ends.
  static WebPlatform* running();

 private:
  std::deque<Key> keys_;
};

}  // namespace plaxen::web
