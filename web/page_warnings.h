// The warnings the page shows beside a run: sub-steps so long that transients run slow, and
// a flow too strong for the grid (a cell Peclet number above 10). docs/model.md explains
// both measures.
#pragma once

#include <string>
#include <vector>

#include "model/model_state.h"

namespace kaldor {

// The warnings for model (its node properties built, its run planned) with the largest
// Darcy speed of its flow now, cm per year of the velocity page. Each is one sentence for a
// student, with the number that raised it and the cure:
// - long sub-steps: the slowdown factor 1 + 2 kappa dt / dx^2 of the fastest-conducting node
//   (kappa = conductivity / heat capacity per volume) above 1.1;
// - a cell Peclet number F u dx / K (F the fluid's heat capacity per volume, u the largest
//   speed in cm/s, K the smallest conductivity) above 10.
std::vector<std::string> page_run_warnings(const ModelState& model, float largest_speed_cm_yr);

}  // namespace kaldor
