// Run mode's main loop: start the results file, build the initial fields, solve the
// initial flow, then for every recorded interval advance the model, solve the flow,
// append the interval to the results file and draw its plots; last the closing lines.
#pragma once

#include "formats/model_header.h"
#include "model/model_state.h"
#include "plotting/plot_session.h"
#include "program/console.h"
#include "program/dialogue.h"
#include "program/progress_line.h"
#include "solver/coupled_solver.h"

namespace kaldor {

// The pages are drawn through session. header and model hold the model data file as read and
// converted by the dialogue. progress (when given) is told when each interval's computing
// starts and stops.
void run_sequence(Console& console, PlotSession& session, DialogueState& dialogue,
                  const ModelHeader& header, ModelState& model, RunProgress* progress = nullptr);

// The same with the caller's solver, which counts the flow solves of the run.
void run_sequence(Console& console, PlotSession& session, DialogueState& dialogue,
                  const ModelHeader& header, ModelState& model, CoupledSolver& solver,
                  RunProgress* progress = nullptr);

}  // namespace kaldor
