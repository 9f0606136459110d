// The screen window's geometry: the first window's size on screens large and small, and the
// page fitted into a window of any shape with its own shape kept.
#include <gtest/gtest.h>

#include "pages/screen_window.h"
#include "plotting/device_codes.h"

namespace kaldor {
namespace {

TEST(WindowFit, FirstWindowIsThePageAtAHundredPixelsPerInchWithinTheScreen) {
  struct Case {
    const char* name;
    DrawableArea area;
    PixelSize screen;
    PixelSize expected;
  };
  const Case cases[] = {
      {"colour screen on a desktop", drawable_area(DEVICE_COLOUR_SCREEN), {1920, 1080}, {825, 600}},
      {"mono screen on a desktop", drawable_area(DEVICE_MONO_SCREEN), {1920, 1080}, {825, 550}},
      // Width limits: 0.9 x 640 = 576 pixels, and 576 x 419 keeps 8.25 : 6.
      {"small screen, width limits", drawable_area(DEVICE_COLOUR_SCREEN), {640, 1024}, {576, 419}},
      // Height limits: 0.9 x 480 = 432 pixels.
      {"small screen, height limits", drawable_area(DEVICE_COLOUR_SCREEN), {1280, 480}, {594, 432}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelSize size = first_window_size(c.area, c.screen);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

TEST(WindowFit, PageFillsOneDirectionAndIsCentredInTheOther) {
  const DrawableArea page = drawable_area(DEVICE_COLOUR_SCREEN);  // 8.25 x 6 inches
  struct Case {
    const char* name;
    PixelSize window;
    PagePlacement expected;
  };
  const Case cases[] = {
      {"exact", {825, 600}, {100.0, 0, 0, 825, 600}},
      {"wide window", {1000, 600}, {100.0, 87, 0, 825, 600}},
      {"tall window", {825, 900}, {100.0, 0, 150, 825, 600}},
      {"small square", {330, 330}, {40.0, 0, 45, 330, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PagePlacement p = place_page(page, c.window);
    EXPECT_NEAR(p.pixels_per_inch, c.expected.pixels_per_inch, 1e-6);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

}  // namespace
}  // namespace kaldor
