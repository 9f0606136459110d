// The checks a model must pass before a run starts or a results file is drawn.
#pragma once

#include "model/model_state.h"

namespace kaldor {

// Refuses, with a KaldorError naming the fault, a model the program cannot represent: a
// layer count outside 1..31, a section without positive depth and width, viscosity 0 with
// flow, or an anomaly reaching outside the grid. Expects converted units.
void check_model(const ModelState& model);

}  // namespace kaldor
