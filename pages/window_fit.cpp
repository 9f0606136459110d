/*
 * Sizes the screen window for a page and places the page inside it, scaled to fit whole, centred,
 * with its shape kept.
 */
#include "pages/window_fit.h"

#include <algorithm>
#include <cmath>

namespace kaldor {

PixelSize first_window_size(DrawableArea area, PixelSize screen) {
  double width = area.width * WINDOW_PIXELS_PER_INCH;
  double height = area.height * WINDOW_PIXELS_PER_INCH;
  // Capped at 1, so the first window only shrinks, to whichever screen share binds tighter.
  const double fit = std::min({1.0, WINDOW_SCREEN_SHARE * screen.width / width,
                               WINDOW_SCREEN_SHARE * screen.height / height});
  width *= fit;
  height *= fit;
  return {std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(width))),
          std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(height)))};
}

PagePlacement place_page(DrawableArea area, PixelSize window) {
  PagePlacement placement;
  // An empty area or window gets the default placement.
  if (area.width <= 0.0F || area.height <= 0.0F || window.width <= 0 || window.height <= 0) {
    return placement;
  }
  // The smaller scale fits both sides: a 10 x 8 inch area in a 500 x 600 window gets 50 per inch,
  // 500 x 400 pixels, placed at x 0, y 100.
  placement.pixels_per_inch = std::min(window.width / static_cast<double>(area.width),
                                       window.height / static_cast<double>(area.height));
  placement.width = std::min<std::int32_t>(
      window.width, static_cast<std::int32_t>(std::lround(area.width * placement.pixels_per_inch)));
  placement.height = std::min<std::int32_t>(
      window.height,
      static_cast<std::int32_t>(std::lround(area.height * placement.pixels_per_inch)));
  placement.x = (window.width - placement.width) / 2;
  placement.y = (window.height - placement.height) / 2;
  return placement;
}

}  // namespace kaldor
