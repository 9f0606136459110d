// Contour levels of a grid, and contour lines of a grid traced cell by cell and drawn
// through the drawing operations, with labels written into gaps of the lines.
//
// The grid's layout, its place on the page and its missing nodes are described in
// contouring/contour_grid.h.
#pragma once

#include <cstdint>
#include <optional>

#include "contouring/contour_grid.h"
#include "core/grid.h"
#include "plotting/plot_session.h"

namespace kaldor {

constexpr std::int32_t MAX_LEVELS = 51;

using LevelValues = Array1<float, MAX_LEVELS>;
using LevelCodes = Array1<std::int16_t, MAX_LEVELS>;

// The levels a grid is drawn with: count of them (at most MAX_LEVELS), level L (1-based)
// with its value, label style (>= -1 lets its lines carry a label with that many decimals,
// -1 for a whole number; below -1 none) and pen code (pen x 100 + stroke).
struct ContourLevels {
  LevelValues values;
  LevelCodes styles;
  LevelCodes pens;
  std::int32_t count = 0;
};

// The levels one interval apart from the first multiple of the interval at the grid's
// smallest valid value, while they lie below its largest: sets levels.count (at most
// MAX_LEVELS) and levels.values, leaving the styles and pens. A negative interval makes its
// levels run downwards (so at most the first falls inside the range). No levels for an
// interval of 0 or one that is not finite, or for a grid without valid values.
void contour_levels(const ContourGridView& grid, float interval, ContourLevels& levels);

// What an interval asks for beyond the MAX_LEVELS levels that contour_levels keeps.
struct LevelShortfall {
  // Levels the interval gives below the grid's largest value, without the limit.
  double needed = 0.0;
  // The smallest interval of 1, 2 or 5 times a power of ten whose levels all fit (0 when
  // no float interval would do).
  float sufficient_interval = 0.0F;
};

// Nothing when the levels of the interval all fit into MAX_LEVELS.
std::optional<LevelShortfall> contour_level_shortfall(const ContourGridView& grid, float interval);

// Draws the lines of every level across the grid, at its place on the page, through the
// drawing operations of the session's open plot, straight segments between the points of a
// line. Labels are label_height inches high.
void contour_plot(PlotSession& session, const ContourGridView& grid, const ContourLevels& levels,
                  float label_height);

}  // namespace kaldor
