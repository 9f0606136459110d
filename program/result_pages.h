// One result page of the model as it stands at model_time, named for its files and drawn
// on the chosen device: run mode and plot mode draw their pages through these.
#pragma once

#include "model/model_state.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"

namespace kaldor {

// Isotherms every contour_interval degrees.
void draw_temperature_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval);
// Stream lines every contour_interval.
void draw_stream_line_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval);
void draw_velocity_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                        float model_time);
void draw_heat_flow_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                         float model_time, float surface_conductivity);
void draw_history_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                       float model_time);

}  // namespace kaldor
