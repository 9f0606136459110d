/*
 * Each function names the next page, then passes the model's fields, the section size and
 * model_time, together with the dialogue's port and device, to one plotting routine. The
 * temperature, stream-line and velocity pages also get the anomaly outline from anomaly_shape. The
 * contour pages take their interval from dialogue.contour_interval, so the caller sets it first.
 */
#include "driver/result_pages.h"

#include "plots/result_plots.h"
#include "plotting/plot_session.h"

namespace kaldor {

void draw_temperature_page(const DialogueState& dialogue, const ModelState& model) {
  name_next_page("temperatures");
  plot_temperature_contours(model.temperature, dialogue.model_time, model.section_depth,
                            model.section_width, dialogue.contour_interval, dialogue.port,
                            dialogue.device, anomaly_shape(model));
}

void draw_stream_line_page(const DialogueState& dialogue, const ModelState& model) {
  name_next_page("streamlines");
  plot_stream_lines(model.stream_function, dialogue.model_time, model.section_depth,
                    model.section_width, dialogue.contour_interval, dialogue.port, dialogue.device,
                    anomaly_shape(model));
}

void draw_velocity_page(const DialogueState& dialogue, const ModelState& model) {
  name_next_page("velocities");
  // Velocities are drawn from the stream function, which is why this page takes the node spacings
  // dx and dz.
  plot_velocities(model.stream_function, model.dx, model.dz, dialogue.model_time, dialogue.port,
                  dialogue.device, anomaly_shape(model), model.section_depth, model.section_width);
}

void draw_heat_flow_page(const DialogueState& dialogue, const ModelState& model,
                         float surface_conductivity) {
  name_next_page("heatflow");
  // The surface conductivity is given by the caller, already in the model's units.
  plot_surface_heat_flow(model.temperature, model.section_width, model.dz, surface_conductivity,
                         dialogue.model_time, dialogue.port, dialogue.device);
}

void draw_history_page(const DialogueState& dialogue, const ModelState& model) {
  name_next_page("history");
  // Draws the survey record filled during the run, with the survey positions and sample_count.
  plot_temperature_history(model.survey_record, model.sample_count, model.survey_x, model.survey_z,
                           dialogue.model_time, model.survey_count, dialogue.port, dialogue.device);
}

}  // namespace kaldor
