#include "model/flow_velocity.h"

#include <cmath>

namespace kaldor {

namespace {

// Three-point one-sided slopes, exact for a quadratic like the central difference, at a
// node a with b and c one and two spacings away: forward when b and c lie in the direction
// of the slope, backward when they lie against it.
float forward_slope(float a, float b, float c, float spacing) {
  return (-3.0F * a + 4.0F * b - c) / 2.0F / spacing;
}
float backward_slope(float a, float b, float c, float spacing) {
  return (3.0F * a - 4.0F * b + c) / 2.0F / spacing;
}

}  // namespace

float stream_slope_across(const Field& stream_function, std::int32_t i, std::int32_t j, float dx) {
  const Field& psi = stream_function;
  if (i == 1) return forward_slope(psi(1, j), psi(2, j), psi(3, j), dx);
  if (i == GRID_NODES) {
    return backward_slope(psi(GRID_NODES, j), psi(GRID_NODES - 1, j), psi(GRID_NODES - 2, j), dx);
  }
  return (psi(i + 1, j) - psi(i - 1, j)) / 2.0F / dx;
}

float stream_slope_up(const Field& stream_function, std::int32_t i, std::int32_t j, float dz) {
  const Field& psi = stream_function;
  // Upwards is towards smaller j: above the bottom row lie rows 30 and 29, below the
  // surface rows 2 and 3.
  if (j == GRID_NODES) {
    return forward_slope(psi(i, GRID_NODES), psi(i, GRID_NODES - 1), psi(i, GRID_NODES - 2), dz);
  }
  if (j == 1) return backward_slope(psi(i, 1), psi(i, 2), psi(i, 3), dz);
  return (psi(i, j - 1) - psi(i, j + 1)) / 2.0F / dz;
}

float flow_speed(float slope_across, float slope_up) {
  return std::sqrt(slope_across * slope_across + slope_up * slope_up);
}

}  // namespace kaldor
