// The fluid's velocity from the stream function: the stream function's slope across the
// section and upwards at a node, and the speed they give. The velocity page and the
// exporter both use these, so that both show the same numbers.
//
// The fluid moves across the section (to the right) at the stream function's slope
// upwards, and upwards at minus its slope across: (slope_up, -slope_across), cm per second.
#pragma once

#include <cstdint>

#include "core/grid.h"

namespace kaldor {

// Slope of the stream function across the section at node (i, j), per cm (dx in cm). At
// an interior column the central difference, the difference then divided by 2, then by dx;
// at the left and right edges the three-point one-sided difference.
float stream_slope_across(const Field& stream_function, std::int32_t i, std::int32_t j, float dx);

// Slope of the stream function upwards at node (i, j), per cm (dz in cm); row j - 1 lies
// above row j. Central at an interior row, as above; three-point one-sided at the surface and
// the bottom.
float stream_slope_up(const Field& stream_function, std::int32_t i, std::int32_t j, float dz);

// The magnitude of the two slopes: the fluid's speed, cm per second.
float flow_speed(float slope_across, float slope_up);

}  // namespace kaldor
