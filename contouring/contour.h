// Contour levels of a grid, and contour lines of a grid traced cell by cell and drawn
// through the drawing operations, with labels written into gaps of the lines.
//
// The grid's layout and its missing nodes are described in contouring/contour_grid.h.
#pragma once

#include <cstdint>
#include <span>

#include "contouring/contour_grid.h"
#include "core/grid.h"

namespace kaldor {

constexpr std::int32_t MAX_LEVELS = 51;

using LevelValues = Array1<float, MAX_LEVELS>;
using LevelCodes = Array1<std::int16_t, MAX_LEVELS>;

// The levels one interval apart that lie between the grid's smallest and largest valid
// value: level_count of them (at most MAX_LEVELS) in level_values. No levels for an
// interval that is not a positive finite number, or for a grid without valid values.
void contour_levels(std::span<const float> grid, std::int32_t dim_x, std::int32_t dim_y,
                    std::int32_t nx, std::int32_t ny, float interval, LevelValues& level_values,
                    std::int32_t& level_count);

// Draws the lines of every level across the nx x ny grid whose node (1, 1) lies at (x0, y0)
// and node (nx, ny) at (x1, y1), page inches, through the drawing operations of an open
// plot. level_style(L) >= -1 lets the lines of level L carry a label (with that many
// decimals, -1 for a whole number); level_pen(L) is the level's pen code. Labels are
// label_height inches high. Every smoothing value draws straight segments.
void contour_plot(std::span<const float> grid, std::int32_t dim_x, std::int32_t dim_y,
                  std::int32_t nx, std::int32_t ny, float x0, float y0, float x1, float y1,
                  const LevelValues& level_values, const LevelCodes& level_style,
                  const LevelCodes& level_pen, std::int32_t level_count, float label_height,
                  std::int32_t smoothing);

}  // namespace kaldor
