// The horizontal rock layers of the section, top layer first (converted values). Layer k
// reaches from the base of layer k - 1 (the surface for k = 1) down to its own base; the
// last layer also fills everything below its base.
#pragma once

#include <cstdint>

#include "core/grid.h"

namespace kaldor {

constexpr std::int32_t MAX_LAYERS = 31;

struct RockLayers {
  std::int32_t layer_count = 0;
  Array1<float, MAX_LAYERS> layer_base_depth;    // cm
  Array1<float, MAX_LAYERS> layer_conductivity;  // cal/(cm s C)
  // The two factors whose product is the rock's heat capacity per volume, cal/(cm3 C).
  Array1<float, MAX_LAYERS> layer_capacity_a;
  Array1<float, MAX_LAYERS> layer_capacity_b;
};

}  // namespace kaldor
