// The conductive heat flow through the top surface of a column, from the temperatures of
// the rows below it. The heat-flow page, the exporter, the page in the browser and the
// Python module all read it through one SurfaceConduction.
#pragma once

#include <cstdint>
#include <vector>

#include "core/grid.h"
#include "model/model_state.h"

namespace kaldor {

// Heat flow through the surface of column i, HFU (1e-6 cal per cm2 per s): the third-order
// one-sided difference of the downward temperature gradient, whose surface temperature is
// taken as 0 (row 1 is not read), times the surface conductivity (cal/(cm s C)); dz in cm.
// Evaluated as (18 T(i,2) - 9 T(i,3) + 2 T(i,4)), times the conductivity, / 6, / dz,
// times 1.0E6.
float surface_heat_flow(const Field& temperature, std::int32_t i, float dz,
                        float surface_conductivity);

// What each column's surface heat flow is read with. Classic: the difference of the three
// rows below the surface with the top layer's conductivity, whatever rock those rows hold.
// Contact-aware: the same difference with the surface node's conductivity where rows 1 to 4
// of the column are one rock; where they are not, the difference would reach across a
// contact, and the flux through the face between rows 1 and 2 is read instead,
// K(i,1) T(i,2) / dz, the face whose conductivity both rules of the heat step give it.
struct SurfaceConduction {
  HeatFlowRule rule = HeatFlowRule::classic;
  float dz = 0.0F;                    // cm
  float surface_conductivity = 0.0F;  // the top layer's, cal/(cm s C)
  // Contact-aware only, one per column i (index i - 1):
  std::vector<float> node_conductivity;  // K(i, 1)
  std::vector<bool> one_rock;            // rows 1..4 of column i are one rock
};

// The classic reading with this spacing (cm) and top-layer conductivity.
SurfaceConduction classic_surface_conduction(float dz, float surface_conductivity);

// The reading for a model: its options, spacing and top layer, and (contact-aware) its node
// properties as the initial set-up makes them, built here when the model holds none.
SurfaceConduction surface_conduction(const ModelState& model);

// The same reading with another conductivity for the top layer's rock, as plot mode asks
// for one: the classic rule's conductivity, and that of every surface node of the top layer.
SurfaceConduction with_surface_conductivity(SurfaceConduction reading, float conductivity);

// The heat flow through the surface of column i, HFU.
float surface_heat_flow(const Field& temperature, std::int32_t i, const SurfaceConduction& reading);

}  // namespace kaldor
