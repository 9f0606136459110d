#include "driver/run_plots.h"

#include "plots/result_plots.h"
#include "plotting/plot_session.h"

namespace kaldor {

void plot_interval(DialogueState& dialogue, const ModelState& model) {
  const AnomalyShape anomaly = anomaly_shape(model);
  // 1. Isotherms, after every interval.
  dialogue.contour_interval = 100.0F;
  name_next_page("temperatures");
  plot_temperature_contours(model.temperature, dialogue.model_time, model.section_depth,
                            model.section_width, dialogue.contour_interval, dialogue.port,
                            dialogue.device, anomaly);
  // 2. Stream lines.
  if (dialogue.flow_plots == 3 || dialogue.flow_plots == 1) {
    dialogue.contour_interval = 0.01F;
    name_next_page("streamlines");
    plot_stream_lines(model.stream_function, dialogue.model_time, model.section_depth,
                      model.section_width, dialogue.contour_interval, dialogue.port,
                      dialogue.device, anomaly);
  }
  // 3. Velocity arrows.
  if (dialogue.flow_plots == 2 || dialogue.flow_plots == 1) {
    name_next_page("velocities");
    plot_velocities(model.stream_function, model.dx, model.dz, dialogue.model_time, dialogue.port,
                    dialogue.device, anomaly, model.section_depth, model.section_width);
  }
  // 4. Surface heat flow through the top layer.
  if (dialogue.heat_flow_plot == 1) {
    name_next_page("heatflow");
    plot_surface_heat_flow(model.temperature, model.section_width, model.dz,
                           model.layer_conductivity(1), dialogue.model_time, dialogue.port,
                           dialogue.device);
  }
}

void plot_after_run(const DialogueState& dialogue, const ModelState& model) {
  if (model.record_history != 1) return;
  name_next_page("history");
  plot_temperature_history(model.survey_record, model.sample_count, model.survey_x, model.survey_z,
                           dialogue.model_time, model.survey_count, dialogue.port, dialogue.device);
}

}  // namespace kaldor
