/*
 * Scans all nodes once, taking the largest flow speed from the stream function's slopes across and
 * up and the smallest node conductivity, then combines them with the fluid's capacity and the
 * spacing across.
 */
#include "sweep/cell_peclet.h"

#include <algorithm>

#include "model/flow_velocity.h"

namespace kaldor {

float cell_peclet(const ModelState& model, const Fields& fields) {
  const Section& section = model.section;
  float speed_max = 0.0F;
  // Seeded from node (1, 1), which the loop visits again, so the minimum covers every node without
  // needing a sentinel value.
  float conductivity_min = model.properties.conductivity(1, 1);
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      const float speed = flow_speed(stream_slope_across(fields.stream_function, i, j, section.dx),
                                     stream_slope_up(fields.stream_function, i, j, section.dz));
      speed_max = std::max(speed_max, speed);
      conductivity_min = std::min(conductivity_min, model.properties.conductivity(i, j));
    }
  }
  const float capacity = model.fluid.fluid_capacity_a * model.fluid.fluid_capacity_b;
  return capacity * speed_max * section.dx / conductivity_min;
}

}  // namespace kaldor
