// The pen plotters' pages in HP-GL: initialise, take pen 1, then pen-up moves and pen-down
// polylines in absolute plotter units (1016 per inch, origin at the lower-left corner of
// the drawable area), and finally lift the pen and put it away.
#include "pages/plotter_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plotting/device_codes.h"

namespace kaldor {

namespace {

constexpr double PLOTTER_UNITS_PER_INCH = 1016.0;

struct PlotterPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PlotterPoint&) const = default;
};

// The vectors are clipped to the drawable area already; the clamp only keeps rounding from
// stepping one unit past its edge.
PlotterPoint to_plotter(float x, float y, std::int32_t max_x, std::int32_t max_y) {
  const auto units = [](float inches, std::int32_t limit) {
    const auto value = static_cast<std::int32_t>(std::lround(inches * PLOTTER_UNITS_PER_INCH));
    return std::clamp<std::int32_t>(value, 0, limit);
  };
  return {units(x, max_x), units(y, max_y)};
}

}  // namespace

std::string page_hpgl(const std::vector<Stroke>& vectors, DrawableArea area) {
  const auto max_x = static_cast<std::int32_t>(std::lround(area.width * PLOTTER_UNITS_PER_INCH));
  const auto max_y = static_cast<std::int32_t>(std::lround(area.height * PLOTTER_UNITS_PER_INCH));
  std::string out = "IN;SP1;PA;\n";
  bool pen_down = false;
  PlotterPoint at;
  bool have_at = false;
  for (const Stroke& v : vectors) {
    const PlotterPoint from = to_plotter(v.x0, v.y0, max_x, max_y);
    const PlotterPoint to = to_plotter(v.x1, v.y1, max_x, max_y);
    if (!have_at || !(from == at)) {
      if (pen_down) out += ";\n";
      out += "PU" + std::to_string(from.x) + ',' + std::to_string(from.y) + ";PD";
      pen_down = true;
    } else {
      out += ',';
    }
    out += std::to_string(to.x) + ',' + std::to_string(to.y);
    at = to;
    have_at = true;
  }
  if (pen_down) out += ";\n";
  out += "PU;SP0;\n";
  return out;
}

}  // namespace kaldor
