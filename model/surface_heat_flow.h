// The conductive heat flow through the top surface of a column, from the temperatures of
// the three rows below it. The heat-flow page and the exporter both use it.
#pragma once

#include <cstdint>

#include "core/grid.h"

namespace kaldor {

// Heat flow through the surface of column i, HFU (1e-6 cal per cm2 per s): the third-order
// one-sided difference of the downward temperature gradient, whose surface temperature is
// taken as 0 (row 1 is not read), times the surface conductivity (cal/(cm s C)); dz in cm.
// Evaluated as (18 T(i,2) - 9 T(i,3) + 2 T(i,4)), times the conductivity, / 6, / dz,
// times 1.0E6.
float surface_heat_flow(const Field& temperature, std::int32_t i, float dz,
                        float surface_conductivity);

}  // namespace kaldor
