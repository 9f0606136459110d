#include "model/surface_heat_flow.h"

namespace kaldor {

float surface_heat_flow(const Field& temperature, std::int32_t i, float dz,
                        float surface_conductivity) {
  const float bracket =
      18.0F * temperature(i, 2) - 9.0F * temperature(i, 3) + 2.0F * temperature(i, 4);
  return bracket * surface_conductivity / 6.0F / dz * 1.0E6F;
}

}  // namespace kaldor
