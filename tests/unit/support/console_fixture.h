// A console on the in-memory platform, and the screen a dialogue scenario must leave.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "memory_platform.h"
#include "scenarios.h"
#include "screen_text.h"

namespace plaxen::testing {

// The rows' texts in their colours; every other cell the blank of the first clear_screen
// (attribute 7). The cursor is left at row 1, column 1, for the caller to set.
TextScreen expected_screen(const std::vector<scenarios::Row>& rows);

// Names parameterised cases after their `name` field, letters and digits kept.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    return name;
  }
};

struct ConsoleTest : ::testing::Test {
  MemoryPlatform platform;
  Console console{platform};
  void SetUp() override { start_console(console); }
  TextScreen& screen() { return console.screen; }
  // Runs `body`; true when it ended the program (a stop or the orderly end).
  template <typename Body>
  bool ends_program(Body body) {
    try {
      body();
    } catch (const ProgramEnd&) {
      return true;
    }
    return false;
  }
};

}  // namespace plaxen::testing
