// Plot mode: an old results file drawn again, interval by interval, with the user choosing
// for each interval which of the four section and heat-flow plots to draw.
#pragma once

#include <functional>
#include <string>

#include "model/model_state.h"
#include "plotting/plot_session.h"
#include "program/answers.h"
#include "program/dialogue.h"

namespace kaldor {

// The pages are drawn through session. named(file) is called as soon as the results file to draw
// has been opened and read.
void run_plot_mode(AnswerReader& answers, PlotSession& session, DialogueState& dialogue,
                   ModelState& model, const std::function<void(const std::string&)>& named);

}  // namespace kaldor
