// The fluid's velocity from the stream function and the surface heat flow, which the pages
// and the exporter share: slopes of a stream function of known derivatives at every node,
// edges and corners included, and the heat flow of a linear temperature profile.
#include <gtest/gtest.h>

#include <cmath>

#include "model/flow_velocity.h"
#include "model/surface_heat_flow.h"

namespace kaldor {
namespace {

// psi = a x^2 + b x h + c h^2 (x across, h height above the base, cm) has the slopes
// 2 a x + b h across and b x + 2 c h upwards; the central differences and the three-point
// one-sided ones on the edges are exact for it, leaving only float rounding.
TEST(StreamSlopes, EqualTheDerivativesOfAQuadraticAtEveryNodeEdgesIncluded) {
  const float dx = 1.0e5F;  // a 30 km wide, 10 km deep section
  const float dz = 1.0e6F / 30.0F;
  const double a = 2.0e-12, b = -3.0e-12, c = 5.0e-12;
  auto x_of = [&](std::int32_t i) { return static_cast<double>(i - 1) * dx; };
  auto h_of = [&](std::int32_t j) { return static_cast<double>(GRID_NODES - j) * dz; };
  Field psi;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      psi(i, j) =
          static_cast<float>(a * x_of(i) * x_of(i) + b * x_of(i) * h_of(j) + c * h_of(j) * h_of(j));
    }
  }
  // psi reaches about 60 cm2/s; its float rounding, over two spacings, leaves about 1e-11.
  const double tolerance = 1e-10;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      const double across = 2.0 * a * x_of(i) + b * h_of(j);
      const double up = b * x_of(i) + 2.0 * c * h_of(j);
      EXPECT_NEAR(stream_slope_across(psi, i, j, dx), across, tolerance) << i << "," << j;
      EXPECT_NEAR(stream_slope_up(psi, i, j, dz), up, tolerance) << i << "," << j;
    }
  }
  EXPECT_FLOAT_EQ(flow_speed(3.0F, -4.0F), 5.0F);
}

// A temperature rising 10 degrees per row below a surface at 0 C: the gradient 10 / dz
// times the conductivity, in HFU; row 1 is not read (the surface is taken as 0 C).
TEST(SurfaceHeatFlow, OfALinearProfileIsConductivityTimesGradient) {
  const float dz = 1.0e6F / 30.0F;
  Field temperature;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      temperature(i, j) = j == 1 ? 999.0F : 10.0F * static_cast<float>(j - 1);
    }
  }
  const float conductivity = 0.005F;
  for (std::int32_t i : {1, 16, 31}) {
    EXPECT_NEAR(surface_heat_flow(temperature, i, dz, conductivity), 10.0 / dz * conductivity * 1e6,
                1e-6);
  }
}

}  // namespace
}  // namespace kaldor
