#include <gtest/gtest.h>

#include "console_fixture.h"

namespace plaxen::testing {
namespace {

// The report of a run-time stop on a redirected standard output, byte for byte: a line end,
// the message of the code (or "Unprintable error" for a code without one), the module
// field, the place in four hexadecimal digits each, a line end; then no key wait.
TEST_F(ConsoleTest, RunTimeReportNamesTheCodeAndThePlace) {
  const struct {
    std::uint16_t code;
    ErrorPlace place;
    const char* report;
  } cases[] = {
      {division_by_zero,
       {0x2A00, 0x0117},
       "\r\nDivision by zero in module PLAXEN   at address 2A00:0117\r\n"},
      {7, {0x0000, 0xBEEF}, "\r\nUnprintable error in module PLAXEN   at address 0000:BEEF\r\n"},
      {65535,
       {0xFFFF, 0x0001},
       "\r\nUnprintable error in module PLAXEN   at address FFFF:0001\r\n"},
  };
  platform.output_terminal = false;
  for (const auto& c : cases) {
    platform.output.clear();
    start_console(console);
    EXPECT_TRUE(
        ends_program([&] { raise_run_time_error(console, RunTimeError{c.code}, c.place); }));
    EXPECT_EQ(platform.output, c.report) << c.code;
  }
  EXPECT_EQ(platform.discards, 0);
}

}  // namespace
}  // namespace plaxen::testing
