#include "model/survey.h"

#include "core/units.h"
#include "core/whole_numbers.h"

namespace kaldor {

GridNode survey_node(float x_km, float z_km, const Section& section) {
  return {1 + nearest_index(x_km / section.dx * CM_PER_KM),
          1 + nearest_index(z_km / section.dz * CM_PER_KM)};
}

}  // namespace kaldor
