#include "program/run_sequence.h"

#include <fstream>
#include <string>

#include "core/errors.h"
#include "formats/results_file.h"
#include "plots/run_pages.h"
#include "runs/interval_run.h"
#include "runs/run_notes.h"
#include "runs/run_record.h"

namespace kaldor {

namespace {

void check_written(std::ofstream& out, const std::string& name) {
  out.flush();
  if (!out) throw KaldorError("cannot write the results file " + name);
}

// The breakdown report, with what the results file keeps.
[[noreturn]] void unstable(const RunBrokeDown& broken, const std::string& results_name) {
  const std::int32_t interval = broken.interval();
  std::string kept = interval > 1 ? "intervals 1 to " + std::to_string(interval - 1) +
                                        " are kept in " + results_name
                                  : "no interval was recorded in " + results_name;
  throw KaldorError(std::string(broken.what()) + ". " + kept);
}

}  // namespace

void run_sequence(Console& console, PlotSession& session, DialogueState& dialogue,
                  const ModelHeader& header, ModelState& model, RunProgress* progress) {
  CoupledSolver solver;
  run_sequence(console, session, dialogue, header, model, solver, progress);
}

void run_sequence(Console& console, PlotSession& session, DialogueState& dialogue,
                  const ModelHeader& header, ModelState& model, CoupledSolver& solver,
                  RunProgress* progress) {
  const RunControl& run = model.run;
  Fields& fields = model.fields;

  // 1. The set-up before the first interval: a survey history too long to keep is refused
  //    before anything is written; the survey points, the initial fields and their flow.
  IntervalRun intervals(model, solver);

  // 2. The header has been read and converted; start the results file with it as read.
  std::ofstream results;
  start_results_file(results, dialogue.results_name, header);

  // 3. An impermeable section has no flow to draw.
  if (model.section.permeability == 0.0F) dialogue.plots.flow_plots = FlowPlots::neither;

  // 4. The notes on the model and its sub-steps (long sub-steps, rock that changes across a
  //    column under the classic contact rule), as every face of KALDOR raises them.
  RunNotes notes(model);
  for (const RunNote& note : notes.all()) console.note(note.text);
  const IntervalRecorder recorder(model);

  // 5. Interval count.
  write_interval_count(results, run.interval_count);
  check_written(results, dialogue.results_name);

  // 6. The recorded intervals: advance (the sub-steps and the flow solve that ends the
  //    interval), write the block, draw the plots.
  while (!intervals.finished()) {
    const std::int32_t next = intervals.intervals_done() + 1;
    if (progress != nullptr) progress->computing(next, std::int64_t{next - 1} * run.substep_count);
    std::int32_t k = 0;
    try {
      k = intervals.step();
    } catch (const RunBrokeDown& broken) {
      if (progress != nullptr) progress->paused();
      unstable(broken, dialogue.results_name);
    }
    if (progress != nullptr) progress->paused();
    // The first interval whose flow is too strong for the grid, and the first whose
    // temperatures leave their physical bounds, by the numbers every face shows.
    const IntervalRecord interval =
        recorder.record(k, intervals.block_time(), intervals.plot_time(), model);
    for (const RunNote& note : notes.after_interval(interval.summary, interval.fields, model)) {
      console.note(note.text);
    }
    // The block's time comes from the total time; the plots' time from the sub-steps.
    write_interval_block(results, intervals.block_time(), fields);
    check_written(results, dialogue.results_name);
    plot_interval(session, dialogue.plots, dialogue.output, model, intervals.plot_time());
  }
  const float model_time = intervals.plot_time();

  // 7. The history of the survey points, titled with the time of the last interval.
  plot_after_run(session, dialogue.output, model, model_time);

  // 8. Closing lines.
  console.line();
  console.line();
  console.line(" Temperatures and stream function values are recorded");
  console.line("             in the file :" + padded_name(dialogue.results_name));
}

}  // namespace kaldor
