#include "program/run_sequence.h"

#include <fstream>
#include <limits>
#include <string>

#include "core/errors.h"
#include "formats/results_file.h"
#include "model/initial_fields.h"
#include "model/run_plan.h"
#include "program/run_plots.h"

namespace kaldor {

namespace {

// Samples per survey point over the whole run: the initial one and one per sub-step.
std::int64_t history_samples(const RunControl& run) {
  const std::int64_t intervals = run.interval_count > 0 ? run.interval_count : 0;
  return 1 + intervals * run.substep_count;
}

void check_written(std::ofstream& out, const std::string& name) {
  out.flush();
  if (!out) throw KaldorError("cannot write the results file " + name);
}

// What went wrong with the fields of a run that broke down.
constexpr const char* NOT_FINITE = "is no longer a finite number";
constexpr const char* TOO_LARGE = "has grown beyond what the results file can hold";

[[noreturn]] void unstable(std::int32_t interval, const std::string& where,
                           const std::string& results_name, const char* fault = NOT_FINITE) {
  std::string kept = interval > 1 ? "intervals 1 to " + std::to_string(interval - 1) +
                                        " are kept in " + results_name
                                  : "no interval was recorded in " + results_name;
  throw KaldorError("the run broke down in interval " + std::to_string(interval) + " (" + where +
                    "): a temperature or stream-function value " + fault +
                    "; try more sub-steps or a smaller permeability. " + kept);
}

}  // namespace

void run_sequence(Console& console, PlotSession& session, DialogueState& dialogue,
                  const ModelHeader& header, ModelState& model) {
  CoupledSolver solver;
  run_sequence(console, session, dialogue, header, model, solver);
}

void run_sequence(Console& console, PlotSession& session, DialogueState& dialogue,
                  const ModelHeader& header, ModelState& model, CoupledSolver& solver) {
  const RunControl& run = model.run;
  Survey& survey = model.survey;
  Fields& fields = model.fields;

  // 1. The survey record must be able to hold the whole run: refuse before anything is
  //    written.
  if (survey.record_history && history_samples(run) > std::numeric_limits<std::int32_t>::max()) {
    throw KaldorError("the temperature history would need " + std::to_string(history_samples(run)) +
                      " samples per survey point, more than a run can keep; use fewer " +
                      "intervals or sub-steps, or no temperature vs. time plot");
  }

  // 2. The header has been read and converted; start the results file with it as read.
  std::ofstream results;
  start_results_file(results, dialogue.results_name, header);

  // 3. An impermeable section has no flow to draw.
  if (model.section.permeability == 0.0F) dialogue.plots.flow_plots = FlowPlots::neither;

  // 4. Survey points: the grid node nearest to each typed position; the record holds the
  //    initial sample and one per sub-step of the run.
  if (survey.record_history) {
    for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
      const GridNode node = survey_node(survey.survey_x(p), survey.survey_z(p), model.section);
      survey.survey_column(p) = node.column;
      survey.survey_row(p) = node.row;
    }
    survey.survey_record.resize(static_cast<std::int32_t>(history_samples(run)));
  }

  // 5. Initial fields.
  build_initial_fields(model);

  // 6. Sample 1: the initial temperature at each survey point.
  if (survey.record_history) {
    for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
      survey.survey_record(p, 1) =
          fields.temperature(survey.survey_column(p), survey.survey_row(p));
    }
  }

  // 7. The flow of the initial temperature field.
  solver.start(model);

  // 8. Interval count.
  write_interval_count(results, run.interval_count);
  check_written(results, dialogue.results_name);

  // 9. The recorded intervals: advance (the sub-steps and the flow solve that ends the
  //    interval), write the block, draw the plots.
  float model_time = 0.0F;
  for (std::int32_t k = 1; k <= run.interval_count; ++k) {
    const IntervalReport report = solver.advance_interval(model);
    if (report.broken_substep != 0) {
      unstable(k, "sub-step " + std::to_string(report.broken_substep), dialogue.results_name);
    }
    if (!report.end_solve_finite) unstable(k, "flow solve at its end", dialogue.results_name);
    if (!fields_fit_results_file(fields))
      unstable(k, "at its end", dialogue.results_name, TOO_LARGE);

    // The block's time comes from the total time; the plots' time from the sub-steps.
    write_interval_block(results, block_time(run, k), fields);
    check_written(results, dialogue.results_name);

    model_time = plot_time(run, k);
    plot_interval(session, dialogue.plots, dialogue.output, model, model_time);
  }

  // 10. The history of the survey points, titled with the time of the last interval.
  plot_after_run(session, dialogue.output, model, model_time);

  // 11. Closing lines.
  console.line();
  console.line();
  console.line(" Temperatures and stream function values are recorded");
  console.line("             in the file :" + padded_name(dialogue.results_name));
}

}  // namespace kaldor
