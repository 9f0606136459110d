/*
 * Computes whole-model numbers from the layer table: the series thermal resistance, the heat flow
 * by conduction alone, and the Rayleigh number. The last two both divide by layer_resistance.
 */
#include "model/model_numbers.h"

#include <algorithm>

#include "model/physical_constants.h"

namespace kaldor {

float layer_resistance(const Section& section, const RockLayers& layers) {
  const float depth = section.section_depth;
  float resistance = 0.0F;
  float top = 0.0F;
  for (std::int32_t k = 1; k <= layers.layer_count; ++k) {
    const float base =
        k == layers.layer_count ? depth : std::clamp(layers.layer_base_depth(k), top, depth);
    resistance += (base - top) / layers.layer_conductivity(k);
    top = base;
  }
  return resistance;
}

float conductive_heat_flow(const Section& section, const RockLayers& layers) {
  // The factor 1e6 turns cal/(cm^2 s) into HFU.
  return 1.0E6F * section.base_temperature / layer_resistance(section, layers);
}

float rayleigh_number(const Section& section, const RockLayers& layers, const Fluid& fluid) {
  // This returns before the division by viscosity, which check_model allows to be 0 only here.
  if (section.permeability == 0.0F) return 0.0F;
  const float conductivity = section.section_depth / layer_resistance(section, layers);
  const float fluid_capacity = fluid.fluid_capacity_a * fluid.fluid_capacity_b;
  return section.permeability * GRAVITY * BUOYANCY_COEFF * section.base_temperature *
         section.section_depth * fluid_capacity / (fluid.viscosity * conductivity);
}

}  // namespace kaldor
