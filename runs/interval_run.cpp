#include "runs/interval_run.h"

#include <cstdio>

#include "formats/results_file.h"
#include "model/initial_fields.h"
#include "model/run_plan.h"
#include "model/run_warnings.h"

namespace kaldor {

std::string breakdown_advice(const BreakdownCause& cause) {
  char number[32];
  if (cause.peclet > 2.0F) {
    std::snprintf(number, sizeof number, "%.3g", static_cast<double>(cause.peclet));
    return std::string("the flow is too strong for the grid (cell Peclet number ") + number +
           " when the interval began; centred differences hold up to about 2 to 10): a smaller "
           "permeability cures it (or a smaller temperature contrast, a more viscous fluid); "
           "more sub-steps do not";
  }
  if (cause.slowdown > SLOWDOWN_LIMIT) {
    std::snprintf(number, sizeof number, "%.3g", static_cast<double>(cause.slowdown));
    return std::string("the sub-steps are long (they slow changes by a factor of ") + number +
           "): more sub-steps per interval cure it";
  }
  return "neither the flow nor the sub-steps explain it; check the model's values (the "
         "temperatures, conductivities and heat capacities) against what the rock can hold";
}

RunBrokeDown::RunBrokeDown(std::int32_t interval, const std::string& where,
                           const BreakdownCause& cause, const std::string& fault)
    : KaldorError("the run broke down in interval " + std::to_string(interval) + " (" + where +
                  "): a temperature or stream-function value " + fault + "; " +
                  breakdown_advice(cause)),
      interval_(interval),
      where_(where) {}

IntervalRun::IntervalRun(ModelState& model, CoupledSolver& solver)
    : model_(model), solver_(solver) {
  const RunControl& run = model.run;
  Survey& survey = model.survey;
  // 1. The survey record must be able to hold the whole run.
  if (survey.record_history) {
    const std::string fault = history_length_fault(run);
    if (!fault.empty()) throw KaldorError(fault);
  }
  // 2. Survey points: the grid node nearest to each typed position; the record holds the
  //    initial sample and one per sub-step of the run.
  if (survey.record_history) {
    for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
      const GridNode node = survey_node(survey.survey_x(p), survey.survey_z(p), model.section);
      survey.survey_column(p) = node.column;
      survey.survey_row(p) = node.row;
    }
    survey.survey_record.resize(static_cast<std::int32_t>(history_samples(run)));
  }
  // 3. Initial fields.
  build_initial_fields(model);
  // 4. Sample 1: the initial temperature at each survey point.
  if (survey.record_history) {
    for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
      survey.survey_record(p, 1) =
          model.fields.temperature(survey.survey_column(p), survey.survey_row(p));
    }
  }
  // 5. The flow of the initial temperature field.
  solver_.start(model);
  slowdown_ = substep_slowdown(model.properties, model.section, run.time_step);
}

std::int32_t IntervalRun::step() {
  if (finished()) throw KaldorError("every interval of the run has been run");
  const std::int32_t k = done_ + 1;
  // The flow the interval begins with, for the advice should it break down.
  const BreakdownCause cause{cell_peclet_number(model_.fields.stream_function, model_.section,
                                                model_.fluid, model_.properties.conductivity),
                             slowdown_};
  // The sub-steps and the flow solve that ends the interval.
  const IntervalReport report = solver_.advance_interval(model_);
  if (report.broken_substep != 0) {
    throw RunBrokeDown(k, "sub-step " + std::to_string(report.broken_substep), cause);
  }
  if (!report.end_solve_finite) throw RunBrokeDown(k, "flow solve at its end", cause);
  if (!fields_fit_results_file(model_.fields)) {
    throw RunBrokeDown(k, "at its end", cause, "has grown beyond what the results file can hold");
  }
  done_ = k;
  return k;
}

float IntervalRun::block_time() const {
  return done_ > 0 ? kaldor::block_time(model_.run, done_) : 0.0F;
}

float IntervalRun::plot_time() const {
  return done_ > 0 ? kaldor::plot_time(model_.run, done_) : 0.0F;
}

}  // namespace kaldor
