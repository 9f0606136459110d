// Which result plots are drawn in run mode, when, and with which contour interval or
// conductivity: the plots of every recorded interval and the history after the run.
#pragma once

#include "driver/dialogue.h"
#include "solver/model_state.h"

namespace kaldor {

// After interval k's block is written and model_time set: isotherms every 100 degrees,
// then stream lines (every 0.01) and velocities as chosen, then the surface heat flow
// with the top layer's conductivity.
void plot_interval(DialogueState& dialogue, const ModelState& model);

// After the last interval: the temperature history of the survey points, when asked for.
void plot_after_run(const DialogueState& dialogue, const ModelState& model);

}  // namespace kaldor
