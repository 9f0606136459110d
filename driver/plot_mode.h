// Plot mode: an old results file drawn again, interval by interval, with the user choosing
// for each interval which of the four section and heat-flow plots to draw.
#pragma once

#include "driver/answers.h"
#include "driver/dialogue.h"
#include "solver/model_state.h"

namespace kaldor {

void run_plot_mode(AnswerReader& answers, DialogueState& dialogue, ModelState& model);

}  // namespace kaldor
