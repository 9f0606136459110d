/*
 * Each function draws one result page: it names the next page through the session, then hands the
 * matching plot the model's section, anomaly and a field, with the caller's time, contour interval
 * and device. The heat flow page alone swaps in the caller's surface conductivity, and the history
 * page draws from the survey instead of the fields.
 */
#include "program/result_pages.h"

#include "plots/result_plots.h"

namespace kaldor {

void draw_temperature_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval) {
  // The name is set before the plot call, so it applies to the page that call then draws.
  session.name_next_page("temperatures");
  plot_temperature_contours(session, model.fields.temperature, model_time, model.section,
                            contour_interval, device, model.anomaly);
}

void draw_stream_line_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval) {
  session.name_next_page("streamlines");
  plot_stream_lines(session, model.fields.stream_function, model_time, model.section,
                    contour_interval, device, model.anomaly);
}

void draw_velocity_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                        float model_time) {
  session.name_next_page("velocities");
  // The velocity page is drawn from the stream function, not from a separate velocity field.
  plot_velocities(session, model.fields.stream_function, model_time, model.section, device,
                  model.anomaly);
}

void draw_heat_flow_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                         float model_time, float surface_conductivity) {
  session.name_next_page("heatflow");
  // The model's own surface conduction is kept except for its conductivity, which the caller
  // chooses; run mode passes the top layer's.
  const SurfaceConduction reading =
      with_surface_conductivity(surface_conduction(model), surface_conductivity);
  plot_surface_heat_flow(session, model.fields.temperature, model_time, model.section, reading,
                         device);
}

void draw_history_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                       float model_time) {
  session.name_next_page("history");
  // This page uses the survey points' recorded temperatures, and run mode asks for it only when
  // the survey records a history.
  plot_temperature_history(session, model.survey, model_time, device);
}

}  // namespace kaldor
