#include "driver/run_sequence.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "driver/errors.h"
#include "driver/initial_fields.h"
#include "driver/results_file.h"
#include "driver/run_plots.h"
#include "solver/advance_interval.h"
#include "solver/solve_flow.h"

namespace kaldor {

namespace {

std::int32_t nearest(float v) {
  return static_cast<std::int32_t>(std::round(v));
}

// Samples per survey point over the whole run: the initial one and one per sub-step.
std::int64_t history_samples(const ModelState& model) {
  const std::int64_t intervals = model.interval_count > 0 ? model.interval_count : 0;
  return 1 + intervals * model.substep_count;
}

bool all_finite(const Field& field) {
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      if (!std::isfinite(field(i, j))) return false;
    }
  }
  return true;
}

void check_written(std::ofstream& out, const std::string& name) {
  out.flush();
  if (!out) throw KaldorError("cannot write the results file " + name);
}

[[noreturn]] void unstable(std::int32_t interval, const std::string& where,
                           const std::string& results_name) {
  std::string kept = interval > 1 ? "intervals 1 to " + std::to_string(interval - 1) +
                                        " are kept in " + results_name
                                  : "no interval was recorded in " + results_name;
  throw KaldorError("the run broke down in interval " + std::to_string(interval) + " (" + where +
                    "): a temperature or stream-function value is no longer a " +
                    "finite number; try more sub-steps or a smaller permeability. " + kept);
}

}  // namespace

void run_sequence(Console& console, DialogueState& dialogue, const ModelHeader& header,
                  ModelState& model) {
  // The survey record must be able to hold the whole run: refuse before anything is written.
  if (model.record_history == 1 &&
      history_samples(model) > std::numeric_limits<std::int32_t>::max()) {
    throw KaldorError("the temperature history would need " +
                      std::to_string(history_samples(model)) +
                      " samples per survey point, more than a run can keep; use fewer " +
                      "intervals or sub-steps, or no temperature vs. time plot");
  }

  // 1-3. The header has been read and converted; start the results file with it as read.
  std::ofstream results;
  start_results_file(results, dialogue.results_name, header);

  // 4. An impermeable section has no flow to draw.
  if (model.permeability == 0.0F) dialogue.flow_plots = 0;

  // 5. Survey points: the grid node nearest to each typed position; the record holds the
  //    initial sample and one per sub-step of the run.
  if (model.record_history == 1) {
    for (std::int32_t p = 1; p <= model.survey_count; ++p) {
      model.survey_row(p) = 1 + nearest(model.survey_z(p) / model.dz * CM_PER_KM);
      model.survey_column(p) = 1 + nearest(model.survey_x(p) / model.dx * CM_PER_KM);
    }
    model.survey_record.resize(static_cast<std::int32_t>(history_samples(model)));
  }

  // 6. Initial fields.
  build_initial_fields(model);

  // 7. Sample 1: the initial temperature at each survey point.
  if (model.record_history == 1) {
    for (std::int32_t p = 1; p <= model.survey_count; ++p) {
      model.survey_record(p, 1) = model.temperature(model.survey_column(p), model.survey_row(p));
    }
  }

  // 8. The flow of the initial temperature field.
  solve_flow(model.stream_function, model.temperature, model.permeability, model.viscosity,
             model.dx, model.dz, model.open_top);

  // 9. Interval count.
  write_interval_count(results, model.interval_count);
  check_written(results, dialogue.results_name);

  // 10. The recorded intervals.
  for (std::int32_t k = 1; k <= model.interval_count; ++k) {
    const std::int32_t failed = advance_interval(
        model.stream_function, model.temperature, model.conductivity, model.permeability,
        model.capacity_a, model.capacity_b, model.interface_rows, model.fluid_capacity_a,
        model.fluid_capacity_b, model.viscosity, model.dx, model.dz, model.time_step,
        model.substep_count, model.sample_count, model.survey_record, model.survey_column,
        model.survey_row, model.record_history, model.anomaly_kind, model.open_top,
        model.survey_count, model.base_temperature);
    if (failed != 0) unstable(k, "sub-step " + std::to_string(failed), dialogue.results_name);

    solve_flow(model.stream_function, model.temperature, model.permeability, model.viscosity,
               model.dx, model.dz, model.open_top);
    if (!all_finite(model.stream_function)) {
      unstable(k, "flow solve at its end", dialogue.results_name);
    }

    // The block's time comes from the total time; the plots' time from the sub-steps.
    const float block_time =
        model.total_time / static_cast<float>(model.interval_count) * static_cast<float>(k);
    write_interval_block(results, block_time, model.temperature, model.stream_function);
    check_written(results, dialogue.results_name);

    dialogue.model_time = static_cast<float>(model.substep_count) * model.time_step /
                          SECONDS_PER_YEAR_RUN * static_cast<float>(k);
    plot_interval(dialogue, model);
  }

  // 11. The history of the survey points.
  plot_after_run(dialogue, model);

  // 12. Closing lines.
  console.line();
  console.line();
  console.line(" Temperatures and stream function values are recorded");
  console.line("             in the file :" + padded_name(dialogue.results_name));
}

}  // namespace kaldor
