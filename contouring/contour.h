// Contour levels of a grid, and contour lines of a grid traced cell by cell and drawn
// through the drawing operations, with labels written into gaps of the lines.
//
// The grid's layout and its missing nodes are described in contouring/contour_grid.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "contouring/contour_grid.h"
#include "core/grid.h"
#include "plotting/plot_session.h"

namespace kaldor {

constexpr std::int32_t MAX_LEVELS = 51;

using LevelValues = Array1<float, MAX_LEVELS>;
using LevelCodes = Array1<std::int16_t, MAX_LEVELS>;

// The levels one interval apart from the first multiple of the interval at the grid's
// smallest valid value, while they lie below its largest: level_count of them (at most
// MAX_LEVELS) in level_values. A negative interval makes its levels run downwards (so at
// most the first falls inside the range). No levels for an interval of 0 or one that is not
// finite, or for a grid without valid values.
void contour_levels(std::span<const float> grid, std::int32_t dim_x, std::int32_t dim_y,
                    std::int32_t nx, std::int32_t ny, float interval, LevelValues& level_values,
                    std::int32_t& level_count);

// What an interval asks for beyond the MAX_LEVELS levels that contour_levels keeps.
struct LevelShortfall {
  // Levels the interval gives below the grid's largest value, without the limit.
  double needed = 0.0;
  // The smallest interval of 1, 2 or 5 times a power of ten whose levels all fit (0 when
  // no float interval would do).
  float sufficient_interval = 0.0F;
};

// Nothing when the levels of the interval all fit into MAX_LEVELS.
std::optional<LevelShortfall> contour_level_shortfall(std::span<const float> grid,
                                                      std::int32_t dim_x, std::int32_t nx,
                                                      std::int32_t ny, float interval);

// Draws the lines of every level across the nx x ny grid whose node (1, 1) lies at (x0, y0)
// and node (nx, ny) at (x1, y1), page inches, through the drawing operations of an open
// plot. level_style(L) >= -1 lets the lines of level L carry a label (with that many
// decimals, -1 for a whole number); level_pen(L) is the level's pen code. Labels are
// label_height inches high. Every smoothing value draws straight segments.
void contour_plot(PlotSession& session, std::span<const float> grid, std::int32_t dim_x,
                  std::int32_t dim_y, std::int32_t nx, std::int32_t ny, float x0, float y0,
                  float x1, float y1, const LevelValues& level_values,
                  const LevelCodes& level_style, const LevelCodes& level_pen,
                  std::int32_t level_count, float label_height, std::int32_t smoothing);

}  // namespace kaldor
