/*
 * Builds the ModelRun from the model text and exposes its record, results text and summary table.
 */
#include "web/web_run.h"

#include <sstream>
#include <vector>

#include "export/csv_tables.h"
#include "formats/model_loading.h"

namespace kaldor {

namespace {

// The model is loaded into a local state that is thrown away; only its header goes on.
ModelHeader checked_header(std::string_view model_text, const std::string& source) {
  ModelState model;
  return load_model_text(model_text, source, model);
}

}  // namespace

// initial_ is copied right after ModelRun is built, before any step changes its fields.
WebRun::WebRun(std::string_view model_text, const RunRequest& request, const std::string& source)
    : run_(std::make_unique<ModelRun>(checked_header(model_text, source), request, source)),
      initial_(run_->model().fields) {}

const IntervalRecord& WebRun::interval(std::int32_t k) const {
  // k counts from 1; at throws std::out_of_range for k below 1 or beyond the intervals run.
  return record().intervals.at(static_cast<std::size_t>(k - 1));
}

std::string WebRun::results_text() const {
  std::ostringstream out;
  run_->write_results(out);
  return out.str();
}

std::string WebRun::summary_csv() const {
  std::vector<IntervalSummary> rows;
  for (const IntervalRecord& interval : record().intervals) rows.push_back(interval.summary);
  return kaldor::summary_csv(rows);
}

}  // namespace kaldor
