#include "contouring/contour_grid.h"

namespace kaldor {

bool contour_value_missing(float value) {
  return !(value < MISSING_VALUE);
}

ContourGrid ContourGrid::spanning(std::span<const float> values, std::int32_t dim_x,
                                  std::int32_t nx, std::int32_t ny, float x0, float y0, float x1,
                                  float y1) {
  ContourGrid grid;
  grid.values = values;
  grid.dim_x = dim_x;
  grid.nx = nx;
  grid.ny = ny;
  grid.x0 = x0;
  grid.y0 = y0;
  grid.dx = nx > 1 ? (x1 - x0) / static_cast<float>(nx - 1) : 0.0F;
  grid.dy = ny > 1 ? (y1 - y0) / static_cast<float>(ny - 1) : 0.0F;
  return grid;
}

bool ContourGrid::usable() const {
  if (nx < 2 || ny < 2 || nx > CONTOUR_MAX_NODES || ny > CONTOUR_MAX_NODES) return false;
  if (dim_x < nx) return false;
  const auto needed = static_cast<std::size_t>((ny - 1) * dim_x + nx);
  return values.size() >= needed;
}

}  // namespace kaldor
