// The picture of text mode in docs/terminals.md, docs/linux-console.png: the VGA card's
// screen (720x400) once the standard run has ended, as QEMU's screendump draws it, the
// cursor hidden for the shot so that its blink does not decide the picture. The test takes
// it again and compares it with the committed one pixel for pixel; `make
// linux-console-picture` (PLAXEN_WRITE_PICTURE set) writes it instead.
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "console_run.h"

namespace vm {
namespace {

namespace scenarios = plaxen::scenarios;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

std::optional<Picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                  std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    return std::nullopt;
  }
  return picture;
}

// The number of pixels in which two pictures of the same size differ.
std::size_t differing_pixels(const Picture& a, const Picture& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) {
      ++count;
    }
  }
  return count;
}

class TextModePicture : public ConsoleTest {};

TEST_F(TextModePicture, IsTheStandardRunsEnd) {
  const Scenario scenario = scenarios::standard_run();
  ASSERT_TRUE(answer_all(machine_, scenario));
  ASSERT_TRUE(wait_for_status(machine_, "ended 0", 120s));
  const int shell_row = scenarios::shell_row_after_march(scenario.rows);
  ASSERT_TRUE(wait_until(
      machine_, [&](const ConsoleScreen& s) { return s.row_text(shell_row) == "$"; },
      "the shell's prompt"));
  const std::string taken = PLAXEN_PICTURE_TAKEN;
  ASSERT_TRUE(machine_.screendump(taken));
  const std::optional<Picture> picture = read_png(taken);
  ASSERT_TRUE(picture) << "no picture in " << taken;
  EXPECT_EQ(picture->width, 720);
  EXPECT_EQ(picture->height, 400);
  if (std::getenv("PLAXEN_WRITE_PICTURE") != nullptr) {
    std::filesystem::copy_file(taken, PLAXEN_CONSOLE_PICTURE,
                               std::filesystem::copy_options::overwrite_existing);
    std::cout << "wrote " << PLAXEN_CONSOLE_PICTURE << "\n";
    return;
  }
  const std::optional<Picture> committed = read_png(PLAXEN_CONSOLE_PICTURE);
  ASSERT_TRUE(committed) << "no picture in " << PLAXEN_CONSOLE_PICTURE;
  ASSERT_EQ(committed->width, picture->width);
  ASSERT_EQ(committed->height, picture->height);
  EXPECT_EQ(differing_pixels(*committed, *picture), 0u)
      << PLAXEN_CONSOLE_PICTURE << " is not the picture of the current program (this run's is "
      << taken << "): run `make linux-console-picture` and commit it";
}

}  // namespace
}  // namespace vm
