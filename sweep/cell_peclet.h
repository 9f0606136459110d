// The cell Peclet number of a flow: how much faster the fluid carries heat across one grid
// cell than conduction smooths it out, Pe = F u dx / K, with F the fluid's heat capacity per
// volume, u the largest Darcy speed over the nodes (cm/s), dx the node spacing across and K the
// smallest conductivity of any node. Centred transport over- and undershoots above about 10.
#pragma once

#include "model/fields.h"
#include "model/model_state.h"

namespace kaldor {

// The cell Peclet number of `fields` in the model's section, fluid and node properties.
float cell_peclet(const ModelState& model, const Fields& fields);

}  // namespace kaldor
