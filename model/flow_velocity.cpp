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
  const std::int32_t nx = psi.nx();
  if (i == nx) {
    return backward_slope(psi(nx, j), psi(nx - 1, j), psi(nx - 2, j), dx);
  }
  return (psi(i + 1, j) - psi(i - 1, j)) / 2.0F / dx;
}

float stream_slope_up(const Field& stream_function, std::int32_t i, std::int32_t j, float dz) {
  const Field& psi = stream_function;
  // Upwards is towards smaller j: above the bottom row nz lie rows nz - 1 and nz - 2, below
  // the surface rows 2 and 3.
  const std::int32_t nz = psi.nz();
  if (j == nz) {
    return forward_slope(psi(i, nz), psi(i, nz - 1), psi(i, nz - 2), dz);
  }
  if (j == 1) return backward_slope(psi(i, 1), psi(i, 2), psi(i, 3), dz);
  return (psi(i, j - 1) - psi(i, j + 1)) / 2.0F / dz;
}

float flow_speed(float slope_across, float slope_up) {
  return std::sqrt(slope_across * slope_across + slope_up * slope_up);
}

}  // namespace kaldor
