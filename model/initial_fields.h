// The initial state of a run: layered rock properties, the linear temperature profile, the
// initial anomaly, the property interfaces of every column and a zero stream function.
#pragma once

#include "model/model_state.h"

namespace kaldor {

// Fills the fields and the node properties from the section, the layers and the anomaly
// (converted values).
void build_initial_fields(ModelState& model);

}  // namespace kaldor
