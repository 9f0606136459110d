// The initial state of a run: row depths, layered rock properties, the linear temperature
// profile, the initial anomaly, the property interfaces of every column and a zero stream
// function.
#pragma once

#include "solver/model_state.h"

namespace kaldor {

// Refuses, with a KaldorError naming the fault, a model the run cannot represent: a section
// without positive depth and width, viscosity 0 with flow, or an anomaly reaching outside
// the grid. Expects converted units.
void check_model(const ModelState& model);

// Fills row_depth, conductivity, capacity_a, capacity_b, temperature, interface_rows and
// stream_function from the converted header values.
void build_initial_fields(ModelState& model);

}  // namespace kaldor
