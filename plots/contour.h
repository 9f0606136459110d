// Contour levels of a grid, and contour lines of a grid traced cell by cell and drawn
// through the drawing operations, with labels written into gaps of the lines.
//
// Grid value (i, j), i = 1..nx along x and j = 1..ny along y (upwards), is element
// (j - 1) * dim_x + (i - 1) of the storage (0-based). A value of 9.0E34 or more is missing.
#pragma once

#include <cstdint>
#include <span>

#include "solver/model_state.h"

namespace kaldor {

constexpr std::int32_t MAX_LEVELS = 51;
constexpr float MISSING_VALUE = 9.0E34F;

using LevelValues = Array1<float, MAX_LEVELS>;
using LevelCodes = Array1<std::int16_t, MAX_LEVELS>;

void contour_levels(std::span<const float> grid, std::int32_t dim_x, std::int32_t dim_y,
                    std::int32_t nx, std::int32_t ny, float interval, LevelValues& level_values,
                    std::int32_t& level_count);

void contour_plot(std::span<const float> grid, std::int32_t dim_x, std::int32_t dim_y,
                  std::int32_t nx, std::int32_t ny, float x0, float y0, float x1, float y1,
                  const LevelValues& level_values, const LevelCodes& level_style,
                  const LevelCodes& level_pen, std::int32_t level_count, float label_height,
                  std::int32_t smoothing);

}  // namespace kaldor
