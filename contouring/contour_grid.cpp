/*
 * Tests for missing nodes, builds a grid from a view's corners, and checks a grid's sizes, which
 * must pass before the tracer reads values by index.
 */
#include "contouring/contour_grid.h"

namespace kaldor {

bool contour_value_missing(float value) {
  // The negated comparison makes NaN, which compares false, count as missing too.
  return !(value < MISSING_VALUE);
}

ContourGrid ContourGrid::spanning(const ContourGridView& view) {
  const std::int32_t nx = view.nx;
  const std::int32_t ny = view.ny;
  ContourGrid grid;
  grid.values = view.values;
  grid.dim_x = view.stride;
  grid.nx = nx;
  grid.ny = ny;
  grid.x0 = view.x0;
  grid.y0 = view.y0;
  // With x0 = 1, x1 = 5 and nx = 5, dx is 1. A single node gives a spacing of 0 instead of a
  // division by zero.
  grid.dx = nx > 1 ? (view.x1 - view.x0) / static_cast<float>(nx - 1) : 0.0F;
  grid.dy = ny > 1 ? (view.y1 - view.y0) / static_cast<float>(ny - 1) : 0.0F;
  return grid;
}

bool ContourGrid::usable() const {
  if (nx < 2 || ny < 2 || nx > CONTOUR_MAX_NODES || ny > CONTOUR_MAX_NODES) return false;
  if (dim_x < nx) return false;
  // The last row starts at (ny - 1) * dim_x and needs nx elements, so nx = 3, ny = 2, dim_x = 4
  // needs 7.
  const auto needed = static_cast<std::size_t>((ny - 1) * dim_x + nx);
  return values.size() >= needed;
}

}  // namespace kaldor
