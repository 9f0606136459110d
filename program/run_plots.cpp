#include "program/run_plots.h"

#include "program/result_pages.h"

namespace kaldor {

void plot_interval(PlotSession& session, const RunPlots& plots, const PlotDevice& device,
                   const ModelState& model, float model_time) {
  // 1. Isotherms every 100 degrees, after every interval.
  draw_temperature_page(session, device, model, model_time, 100.0F);
  // 2. Stream lines every 0.01.
  if (plots.stream_lines()) draw_stream_line_page(session, device, model, model_time, 0.01F);
  // 3. Velocity arrows.
  if (plots.velocities()) draw_velocity_page(session, device, model, model_time);
  // 4. Surface heat flow through the top layer.
  if (plots.heat_flow_plot) {
    draw_heat_flow_page(session, device, model, model_time, model.layers.layer_conductivity(1));
  }
}

void plot_after_run(PlotSession& session, const PlotDevice& device, const ModelState& model,
                    float model_time) {
  if (model.survey.record_history) draw_history_page(session, device, model, model_time);
}

}  // namespace kaldor
