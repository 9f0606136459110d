#include "program/result_pages.h"

#include "plots/result_plots.h"
#include "plotting/plot_session.h"

namespace kaldor {

void draw_temperature_page(const PlotDevice& device, const ModelState& model, float model_time,
                           float contour_interval) {
  name_next_page("temperatures");
  plot_temperature_contours(model.fields.temperature, model_time, model.section, contour_interval,
                            device, model.anomaly);
}

void draw_stream_line_page(const PlotDevice& device, const ModelState& model, float model_time,
                           float contour_interval) {
  name_next_page("streamlines");
  plot_stream_lines(model.fields.stream_function, model_time, model.section, contour_interval,
                    device, model.anomaly);
}

void draw_velocity_page(const PlotDevice& device, const ModelState& model, float model_time) {
  name_next_page("velocities");
  plot_velocities(model.fields.stream_function, model_time, model.section, device, model.anomaly);
}

void draw_heat_flow_page(const PlotDevice& device, const ModelState& model, float model_time,
                         float surface_conductivity) {
  name_next_page("heatflow");
  plot_surface_heat_flow(model.fields.temperature, model_time, model.section, surface_conductivity,
                         device);
}

void draw_history_page(const PlotDevice& device, const ModelState& model, float model_time) {
  name_next_page("history");
  plot_temperature_history(model.survey, model_time, device);
}

}  // namespace kaldor
