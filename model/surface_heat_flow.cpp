/*
 * Reads the conductive heat flow through each column's surface. The base formula is a one-sided
 * difference scaled to HFU. surface_conduction packs, once per model, what the per-column reading
 * needs. Under the contact-aware rule it rebuilds the initial node properties on a copy of the
 * model, then keeps each column's surface conductivity and whether rows 1 to 4 are one rock. The
 * SurfaceConduction overload of surface_heat_flow then picks, column by column, either the
 * difference or the face flux.
 */
#include "model/surface_heat_flow.h"

#include <memory>

#include "model/initial_fields.h"

namespace kaldor {

float surface_heat_flow(const Field& temperature, std::int32_t i, float dz,
                        float surface_conductivity) {
  // For a linear profile T(i,j) = (j - 1) g this gives 18g - 18g + 6g = 6g, so after / 6 the
  // gradient g per dz is recovered exactly.
  const float bracket =
      18.0F * temperature(i, 2) - 9.0F * temperature(i, 3) + 2.0F * temperature(i, 4);
  return bracket * surface_conductivity / 6.0F / dz * 1.0E6F;
}

namespace {

bool same_rock(const NodeProperties& p, std::int32_t i, std::int32_t j) {
  // The test is exact float equality of all three properties against row 1's.
  return p.conductivity(i, j) == p.conductivity(i, 1) && p.capacity_a(i, j) == p.capacity_a(i, 1) &&
         p.capacity_b(i, j) == p.capacity_b(i, 1);
}

}  // namespace

SurfaceConduction classic_surface_conduction(float dz, float surface_conductivity) {
  SurfaceConduction reading;
  reading.dz = dz;
  reading.surface_conductivity = surface_conductivity;
  return reading;
}

SurfaceConduction surface_conduction(const ModelState& model) {
  SurfaceConduction reading;
  reading.rule = model.options.heat_flow;
  reading.dz = model.section.dz;
  // Layer 1 is the top layer; the arrays are indexed from 1.
  reading.surface_conductivity = model.layers.layer_conductivity(1);
  if (reading.rule == HeatFlowRule::classic) return reading;
  // The properties of the initial set-up; a model read back from a results file holds none.
  auto set_up = std::make_unique<ModelState>(model);
  build_initial_fields(*set_up);
  const NodeProperties& p = set_up->properties;
  for (std::int32_t i = 1; i <= p.conductivity.nx(); ++i) {
    reading.node_conductivity.push_back(p.conductivity(i, 1));
    reading.one_rock.push_back(same_rock(p, i, 2) && same_rock(p, i, 3) && same_rock(p, i, 4));
  }
  return reading;
}

SurfaceConduction with_surface_conductivity(SurfaceConduction reading, float conductivity) {
  for (float& k : reading.node_conductivity) {
    // Exact equality: only surface nodes holding the old top-layer value are changed, and nodes of
    // other rock keep their own conductivity.
    if (k == reading.surface_conductivity) k = conductivity;
  }
  reading.surface_conductivity = conductivity;
  return reading;
}

float surface_heat_flow(const Field& temperature, std::int32_t i,
                        const SurfaceConduction& reading) {
  if (reading.rule == HeatFlowRule::classic) {
    return surface_heat_flow(temperature, i, reading.dz, reading.surface_conductivity);
  }
  // i runs from 1 and the vectors from 0, so i must lie within 1..nx of the grid the reading was
  // built for.
  const auto column = static_cast<std::size_t>(i - 1);
  const float k = reading.node_conductivity[column];
  if (reading.one_rock[column]) return surface_heat_flow(temperature, i, reading.dz, k);
  // The face flux with the surface temperature taken as 0: K(i,1) (T(i,2) - 0) / dz, scaled to
  // HFU.
  return k * temperature(i, 2) / reading.dz * 1.0E6F;
}

}  // namespace kaldor
