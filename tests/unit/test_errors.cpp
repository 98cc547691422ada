#include <gtest/gtest.h>

#include "console/console.h"

namespace plaxen {
namespace {

TEST(ErrorMessage, KnownCodesAndTheRest) {
  EXPECT_EQ(error_message(5), "Illegal function call");
  EXPECT_EQ(error_message(6), "Overflow");
  EXPECT_EQ(error_message(11), "Division by zero");
  EXPECT_EQ(error_message(13), "Type mismatch");
  EXPECT_EQ(error_message(62), "Input past end of file");
  EXPECT_EQ(error_message(0), "Unprintable error");
  EXPECT_EQ(error_message(7), "Unprintable error");
  EXPECT_EQ(error_message(65535), "Unprintable error");
}

}  // namespace
}  // namespace plaxen
