#include "driver/run_plots.h"

#include "driver/result_pages.h"

namespace kaldor {

void plot_interval(DialogueState& dialogue, const ModelState& model) {
  // 1. Isotherms every 100 degrees, after every interval.
  dialogue.contour_interval = 100.0F;
  draw_temperature_page(dialogue, model);
  // 2. Stream lines every 0.01.
  if (dialogue.flow_plots == 3 || dialogue.flow_plots == 1) {
    dialogue.contour_interval = 0.01F;
    draw_stream_line_page(dialogue, model);
  }
  // 3. Velocity arrows.
  if (dialogue.flow_plots == 2 || dialogue.flow_plots == 1) draw_velocity_page(dialogue, model);
  // 4. Surface heat flow through the top layer.
  if (dialogue.heat_flow_plot == 1) {
    draw_heat_flow_page(dialogue, model, model.layer_conductivity(1));
  }
}

void plot_after_run(const DialogueState& dialogue, const ModelState& model) {
  if (model.record_history == 1) draw_history_page(dialogue, model);
}

}  // namespace kaldor
