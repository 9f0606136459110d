// The pore fluid: its heat capacity per volume (the product of two factors) and its
// viscosity, which divides the buoyancy that drives the flow.
#pragma once

namespace kaldor {

struct Fluid {
  float fluid_capacity_a = 0.0F;
  float fluid_capacity_b = 0.0F;
  float viscosity = 0.0F;  // file value x 0.001
};

}  // namespace kaldor
