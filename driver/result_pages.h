// One result page of the model as it stands, named for its files and drawn on the chosen
// device: run mode and plot mode draw their pages through these.
#pragma once

#include "driver/dialogue.h"
#include "solver/model_state.h"

namespace kaldor {

// Isotherms every dialogue.contour_interval degrees.
void draw_temperature_page(const DialogueState& dialogue, const ModelState& model);
// Stream lines every dialogue.contour_interval.
void draw_stream_line_page(const DialogueState& dialogue, const ModelState& model);
void draw_velocity_page(const DialogueState& dialogue, const ModelState& model);
void draw_heat_flow_page(const DialogueState& dialogue, const ModelState& model,
                         float surface_conductivity);
void draw_history_page(const DialogueState& dialogue, const ModelState& model);

}  // namespace kaldor
