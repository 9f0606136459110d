/*
 * Drives one run whose state all lives in this object. The constructor prepares the model, lets
 * the interval run build its initial fields and flow, then fills the record. Each step runs one
 * interval, keeps a copy of its fields, records it, and refreshes the notes and survey history.
 * write_results checks that every kept block's time and the grid fit the results file before
 * writing anything.
 */
#include "runs/model_run.h"

#include <cstdio>
#include <string>

#include "core/errors.h"
#include "formats/fixed_field.h"
#include "model/run_plan.h"

namespace kaldor {

// Members are built in declaration order, so the interval run has set up the initial fields before
// the recorder and the notes read the model.
ModelRun::ModelRun(const ModelHeader& header, const RunRequest& request, const std::string& source)
    : header_(header),
      model_(prepare_run(header, request, source)),
      intervals_(model_, solver_),
      recorder_(model_),
      notes_(model_) {
  kept_.reserve(static_cast<std::size_t>(model_.run.interval_count));
  record_.header = header_;
  record_.request = request;
  record_.notes = notes_.all();
  record_.survey = survey_history(model_);
}

std::int32_t ModelRun::step() {
  // A stopped interval has changed the fields; the survey samples it wrote lie beyond the
  // record's count and are written again by the interval run next.
  const Fields fields = model_.fields;
  std::int32_t k = 0;
  // Only RunStopped is caught: it restores the fields from before the interval and rethrows. A
  // breakdown leaves the fields as the failed interval left them.
  try {
    k = intervals_.step();
  } catch (const RunStopped&) {
    model_.fields = fields;
    throw;
  }
  kept_.push_back(IntervalBlock{intervals_.block_time(), model_.fields});
  IntervalRecord interval =
      recorder_.record(k, intervals_.block_time(), intervals_.plot_time(), model_);
  // The record's notes are refreshed only when this interval raised a new note.
  if (!notes_.after_interval(interval.summary, interval.fields, model_).empty()) {
    record_.notes = notes_.all();
  }
  record_.intervals.push_back(std::move(interval));
  record_.survey = survey_history(model_);
  return k;
}

void ModelRun::run_to_end() {
  while (!finished()) step();
}

float ModelRun::plot_time(std::int32_t k) const {
  return kaldor::plot_time(model_.run, k);
}

void ModelRun::write_results(std::ostream& out) const {
  kaldor::write_results(out, header_, kept_);
}

void write_results(std::ostream& out, const ModelHeader& header,
                   const std::vector<IntervalBlock>& blocks) {
  // Every block's time must fit its 9 columns; nothing is written otherwise.
  for (const IntervalBlock& block : blocks) {
    // A '*' in the formatted time marks a time that does not fit.
    if (format_fixed_real(block.time_years, 9, 1).find('*') == std::string::npos) continue;
    char years[64];
    std::snprintf(years, sizeof years, "%.1f", static_cast<double>(block.time_years));
    throw KaldorError(std::string("the results file writes each interval's time in 9 columns "
                                  "with 1 decimal, which cannot hold ") +
                      years +
                      " years (the longest run it records is 9999999 years); the run's "
                      "intervals are whole: export them to NetCDF or VTK instead");
  }
  const std::string grid = results_grid_fault(header);
  if (!grid.empty()) throw KaldorError(grid);
  write_model_header(out, header);
  write_interval_count(out, static_cast<std::int32_t>(blocks.size()));
  for (const IntervalBlock& block : blocks)
    write_interval_block(out, block.time_years, block.fields);
}

}  // namespace kaldor
