// Numbers of a model as a whole, from its converted section, layers and fluid: the heat
// flow its layers carry by conduction alone and its Rayleigh number.
#pragma once

#include "model/fluid.h"
#include "model/rock_layers.h"
#include "model/section.h"

namespace kaldor {

// Sum over the layers of thickness / conductivity, (cm2 s C) / cal: the section's thermal
// resistance. Layer k reaches from the base of layer k - 1 (the surface for k = 1) to its
// own base, the last layer to the section's base; depths are held to the section, so a
// layer below the base adds nothing.
float layer_resistance(const Section& section, const RockLayers& layers);

// The heat flow, HFU, that the layers carry by conduction alone from the base temperature
// to a surface at 0 degrees: 1e6 x base_temperature / layer_resistance.
float conductive_heat_flow(const Section& section, const RockLayers& layers);

// permeability x 980 x 0.0008 x base_temperature x depth x fluid heat capacity /
// (viscosity x conductivity), in the model's cgs units, with the thickness-weighted
// harmonic mean of the layers' conductivities (depth / layer_resistance). 0 for a model
// without permeability.
float rayleigh_number(const Section& section, const RockLayers& layers, const Fluid& fluid);

}  // namespace kaldor
