// The cursor style a DECRQSS reply reports, and the sequence that gives it back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/vt/cursor_style.h"

namespace plaxen {
namespace {

TEST(CursorStyle, OnlyADecscusrSettingIsAStyle) {
  struct Case {
    const char* setting;
    std::optional<std::string> style;
  };
  const Case cases[] = {
      {"2 q", "2"},
      {"6 q", "6"},
      {"12 q", "12"},
      // The terminal did not know the request, or reported something else.
      {"", std::nullopt},
      {" q", std::nullopt},
      {"123 q", std::nullopt},
      {"2q", std::nullopt},
      {"x q", std::nullopt},
      {"2 q\033", std::nullopt},
      {"0;1m", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(reported_cursor_style(c.setting), c.style) << c.setting;
  EXPECT_EQ(cursor_sequences(false, "2").given_back, "\033[2 q");
  EXPECT_EQ(cursor_sequences(false, std::nullopt).given_back, "\033[0 q");
}

}  // namespace
}  // namespace plaxen
