// The glyphs or their ASCII stand-ins, as the user's locale names its character set, in the
// program as built here and in the statically linked one, whose C library loads no locale.
#include <string>
#include <vector>

#include "plaxen_run.h"

namespace e2e {
namespace {

constexpr int entry_row = 5;  // the first prompt, "a ? ", ends in column 4

struct Case {
  const char* where;
  std::vector<std::string> locale;  // the locale variables of the environment
  bool utf8;
};

const std::vector<Case> cases = {
    {"LANG=C.UTF-8", {"LANG=C.UTF-8"}, true},
    {"LC_ALL over LANG", {"LC_ALL=C.UTF-8", "LANG=C"}, true},
    {"LC_CTYPE, a locale not installed", {"LC_CTYPE=xx_YY.utf8@euro"}, true},
    {"an empty LC_ALL is not set", {"LC_ALL=", "LANG=C.UTF-8"}, true},
    {"LC_ALL=C over a UTF-8 LANG", {"LC_ALL=C", "LANG=C.UTF-8"}, false},
    {"LC_CTYPE=POSIX over LANG", {"LC_CTYPE=POSIX", "LANG=C.UTF-8"}, false},
    {"no locale at all", {}, false},
};

// Types e acute (UTF-8 in every case: the keys are decoded as UTF-8 whatever the locale)
// at the first prompt and looks at the byte the screen's glyph was sent as.
void expect_glyphs(const std::string& program) {
  for (const Case& c : cases) {
    LaunchOptions options;
    options.environment = {"TERM=xterm-256color"};
    options.environment.insert(options.environment.end(), c.locale.begin(), c.locale.end());
    PlaxenRun run(program, options);
    ASSERT_TRUE(run.wait_for_prompt(entry_row, "a ")) << c.where;
    const std::size_t before = run.output().size();
    run.send("\xc3\xa9");
    ASSERT_TRUE(run.wait_until([](const Emulator& s) { return s.cursor_column() == 6; },
                               "the cursor past the character typed"))
        << c.where;
    const std::string sent = run.output().substr(before);
    EXPECT_EQ(sent.find("\xc3\xa9") != std::string::npos, c.utf8) << c.where << ": " << sent;
    EXPECT_EQ(run.screen().text(entry_row, 5, 1), c.utf8 ? "\xc3\xa9" : "e") << c.where;
  }
}

TEST(Locale, DecidesGlyphsOrStandIns) { expect_glyphs(PLAXEN_BINARY); }

TEST(Locale, DecidesGlyphsOrStandInsInTheStaticProgram) {
  if (std::string(PLAXEN_STATIC_BINARY).empty()) {
    GTEST_SKIP() << "no static link here (or a sanitizer build): no static program to run";
  }
  expect_glyphs(PLAXEN_STATIC_BINARY);
}

}  // namespace
}  // namespace e2e
