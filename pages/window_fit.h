// The screen window's geometry: the size the window first takes and where a page goes in a
// window of any size.
#pragma once

#include <cstdint>

#include "plotting/device_codes.h"

namespace kaldor {

// Resolution the window first shows a page at, screen permitting.
constexpr double WINDOW_PIXELS_PER_INCH = 100.0;
// Share of the screen the first window may take at most.
constexpr double WINDOW_SCREEN_SHARE = 0.9;

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Where a page goes in a window: its resolution and the offset of its top-left corner.
struct PagePlacement {
  double pixels_per_inch = 0.0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The first window's size: the page at WINDOW_PIXELS_PER_INCH, shrunk with its shape kept
// to WINDOW_SCREEN_SHARE of the screen when the screen is smaller.
PixelSize first_window_size(DrawableArea area, PixelSize screen);
// The page as large as the window allows with its shape kept, centred.
PagePlacement place_page(DrawableArea area, PixelSize window);

}  // namespace kaldor
