// Which result plots are drawn in run mode, when, and with which contour interval or
// conductivity: the plots of every recorded interval and the history after the run.
#pragma once

#include "model/model_state.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"
#include "program/dialogue.h"

namespace kaldor {

// After an interval's block is written: isotherms every 100 degrees, then stream lines
// (every 0.01) and velocities as chosen, then the surface heat flow with the top layer's
// conductivity.
void plot_interval(PlotSession& session, const RunPlots& plots, const PlotDevice& device,
                   const ModelState& model, float model_time);

// After the last interval: the temperature history of the survey points, when recorded.
void plot_after_run(PlotSession& session, const PlotDevice& device, const ModelState& model,
                    float model_time);

}  // namespace kaldor
