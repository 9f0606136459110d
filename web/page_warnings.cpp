#include "web/page_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/physical_constants.h"

namespace kaldor {

namespace {

constexpr double SLOWDOWN_LIMIT = 1.1;
constexpr double PECLET_LIMIT = 10.0;

// A number rounded for reading.
std::string shown(double value, int significant) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", significant, value);
  return text;
}

}  // namespace

std::vector<std::string> page_run_warnings(const ModelState& model, float largest_speed_cm_yr) {
  std::vector<std::string> warnings;
  const NodeProperties& p = model.properties;
  double kappa_max = 0.0;
  double conductivity_min = 0.0;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      const double k = p.conductivity(i, j);
      const double capacity = static_cast<double>(p.capacity_a(i, j)) * p.capacity_b(i, j);
      if (capacity > 0.0) kappa_max = std::max(kappa_max, k / capacity);
      if (k > 0.0 && (conductivity_min == 0.0 || k < conductivity_min)) conductivity_min = k;
    }
  }
  const double dx = model.section.dx;
  if (!(dx > 0.0)) return warnings;

  // 1. Long sub-steps: transients that are the same in neighbouring columns run slow.
  const double dt = model.run.time_step;
  const double slowdown = 1.0 + 2.0 * kappa_max * dt / (dx * dx);
  if (slowdown > SLOWDOWN_LIMIT) {
    const double longest = (SLOWDOWN_LIMIT - 1.0) * dx * dx / (2.0 * kappa_max);
    warnings.push_back("Long sub-steps: " + shown(dt / SECONDS_PER_YEAR_RUN, 4) +
                       " years each, so changes that are the same in neighbouring columns run "
                       "slow by a factor " +
                       shown(slowdown, 3) + ". For transients keep a sub-step below " +
                       shown(longest / SECONDS_PER_YEAR_RUN, 3) +
                       " years (more sub-steps per interval).");
  }

  // 2. A flow too strong for the grid.
  if (conductivity_min > 0.0) {
    const double fluid_capacity =
        static_cast<double>(model.fluid.fluid_capacity_a) * model.fluid.fluid_capacity_b;
    const double speed = static_cast<double>(largest_speed_cm_yr) / SECONDS_PER_YEAR_VELOCITY;
    const double peclet = fluid_capacity * speed * dx / conductivity_min;
    if (peclet > PECLET_LIMIT) {
      warnings.push_back("Cell Peclet number " + shown(peclet, 3) +
                         " is above 10: the flow carries heat across a grid cell faster than "
                         "conduction smooths it, so temperatures may over- and undershoot. A "
                         "smaller permeability cures it; more sub-steps do not.");
    }
  }
  return warnings;
}

}  // namespace kaldor
