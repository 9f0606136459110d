// The contour levels of a grid: multiples of the interval between its smallest and largest
// valid value; and what an interval asks for beyond the levels kept.
#include <cmath>
#include <cstdint>

#include "contouring/contour.h"
#include "contouring/contour_trace.h"

namespace kaldor {

namespace {

// The first level and the largest valid value, or nothing when the grid has no valid value,
// the interval is 0 or not finite, or the first level cannot be represented.
struct LevelStart {
  float first = 0.0F;
  float zmin = 0.0F;
  float zmax = 0.0F;
};

std::optional<LevelStart> level_start(const ContourGridView& grid, float interval) {
  const std::int32_t nx = grid.nx;
  const std::int32_t ny = grid.ny;
  const std::int32_t dim_x = grid.stride;
  if (nx < 1 || ny < 1 || dim_x < nx) return std::nullopt;
  if (grid.values.size() < static_cast<std::size_t>((ny - 1) * dim_x + nx)) return std::nullopt;
  if (interval == 0.0F || !std::isfinite(interval)) return std::nullopt;

  // 1. Smallest and largest valid value.
  bool any = false;
  LevelStart start;
  for (std::int32_t j = 1; j <= ny; ++j) {
    for (std::int32_t i = 1; i <= nx; ++i) {
      const float v = grid.values[static_cast<std::size_t>((j - 1) * dim_x + (i - 1))];
      if (contour_value_missing(v)) continue;
      if (!any || v < start.zmin) start.zmin = v;
      if (!any || v > start.zmax) start.zmax = v;
      any = true;
    }
  }
  if (!any) return std::nullopt;

  // 2. The first level: the first multiple of the interval above zmin when zmin >= 0, the
  //    first at or above it when zmin < 0 (the whole part is taken toward zero). A negative
  //    interval follows the same rule; its levels then run downwards from the first.
  const float s = start.zmin >= 0.0F ? 0.5F : -0.5F;
  start.first = interval * std::trunc(start.zmin / interval + s + 0.5F);
  if (!std::isfinite(start.first)) return std::nullopt;
  return start;
}

// Level i of the list, as contour_levels forms it.
float level_value(float first, std::int64_t i, float interval) {
  return first + static_cast<float>(i - 1) * interval;
}

// How many levels of a positive interval, from the first on, lie below zmax: exactly as
// contour_levels would form them when the count fits a float's whole numbers, otherwise
// the count in exact arithmetic.
double levels_below(float first, float zmax, float interval) {
  if (!(first < zmax)) return 0.0;
  const double estimate = std::ceil((static_cast<double>(zmax) - first) / interval);
  constexpr std::int64_t kExact = std::int64_t{1} << 24;
  if (estimate > static_cast<double>(kExact)) return estimate;
  // The levels never fall as i grows: the largest i whose level lies below zmax.
  std::int64_t low = 1;  // level 1 (the first) lies below zmax
  std::int64_t high = 2 * kExact;
  while (high - low > 1) {
    const std::int64_t mid = low + (high - low) / 2;
    if (level_value(first, mid, interval) < zmax) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return static_cast<double>(low);
}

}  // namespace

void contour_levels(const ContourGridView& grid, float interval, ContourLevels& levels) {
  levels.count = 0;
  // 1, 2. Range and first level.
  const std::optional<LevelStart> start = level_start(grid, interval);
  if (!start) return;
  levels.values(1) = start->first;

  // 3. Levels one interval apart while they lie below zmax.
  for (std::int32_t i = 1; i <= MAX_LEVELS; ++i) {
    const float level = level_value(start->first, i, interval);
    if (!(level < start->zmax)) break;
    levels.values(i) = level;
    levels.count = i;
  }
}

std::optional<LevelShortfall> contour_level_shortfall(const ContourGridView& grid, float interval) {
  // 1. Only a positive interval can run out of levels inside the range: the levels of a
  //    negative one run down from the first, and only the first can lie inside it.
  if (!(interval > 0.0F)) return std::nullopt;
  const std::optional<LevelStart> start = level_start(grid, interval);
  if (!start) return std::nullopt;
  LevelShortfall shortfall;
  shortfall.needed = levels_below(start->first, start->zmax, interval);
  if (shortfall.needed <= MAX_LEVELS) return std::nullopt;

  // 2. The smallest interval of 1, 2 or 5 times a power of ten whose levels all fit, from a
  //    decade below the range shared out over the levels allowed.
  const double range = static_cast<double>(start->zmax) - start->zmin;
  std::int32_t decade = static_cast<std::int32_t>(std::floor(std::log10(range / MAX_LEVELS))) - 1;
  for (; decade <= 38; ++decade) {
    for (const double step : {1.0, 2.0, 5.0}) {
      const auto candidate = static_cast<float>(step * std::pow(10.0, decade));
      if (!(candidate > 0.0F) || !std::isfinite(candidate)) continue;
      const std::optional<LevelStart> other = level_start(grid, candidate);
      if (other && levels_below(other->first, other->zmax, candidate) <= MAX_LEVELS) {
        shortfall.sufficient_interval = candidate;
        return shortfall;
      }
    }
  }
  return shortfall;  // a range too wide for any float interval: no suggestion
}

}  // namespace kaldor
