// The contour levels of a grid: multiples of the interval between its smallest and largest
// valid value.
#include <cmath>

#include "contouring/contour.h"
#include "contouring/contour_trace.h"

namespace kaldor {

void contour_levels(std::span<const float> grid, std::int32_t dim_x, std::int32_t /*dim_y*/,
                    std::int32_t nx, std::int32_t ny, float interval, LevelValues& level_values,
                    std::int32_t& level_count) {
  level_count = 0;
  if (nx < 1 || ny < 1 || dim_x < nx) return;
  if (grid.size() < static_cast<std::size_t>((ny - 1) * dim_x + nx)) return;
  if (!(interval > 0.0F) || !std::isfinite(interval)) return;

  // 1. Smallest and largest valid value.
  bool any = false;
  float zmin = 0.0F;
  float zmax = 0.0F;
  for (std::int32_t j = 1; j <= ny; ++j) {
    for (std::int32_t i = 1; i <= nx; ++i) {
      const float v = grid[static_cast<std::size_t>((j - 1) * dim_x + (i - 1))];
      if (contour_value_missing(v)) continue;
      if (!any || v < zmin) zmin = v;
      if (!any || v > zmax) zmax = v;
      any = true;
    }
  }
  if (!any) return;

  // 2. The first level: the first multiple of the interval above zmin when zmin >= 0, the
  // first at or above it when zmin < 0 (the whole part is taken toward zero).
  const float s = zmin >= 0.0F ? 0.5F : -0.5F;
  const float first = interval * std::trunc(zmin / interval + s + 0.5F);
  if (!std::isfinite(first)) return;
  level_values(1) = first;

  // 3. Levels one interval apart while they lie below zmax.
  for (std::int32_t i = 1; i <= MAX_LEVELS; ++i) {
    const float level = first + static_cast<float>(i - 1) * interval;
    if (!(level < zmax)) break;
    level_values(i) = level;
    level_count = i;
  }
}

}  // namespace kaldor
