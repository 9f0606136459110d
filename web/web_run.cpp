#include "web/web_run.h"

#include <sstream>

#include "export/csv_tables.h"
#include "formats/fixed_field.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "model/surface_heat_flow.h"
#include "web/page_warnings.h"

namespace kaldor {

namespace {

// The interval as the results file records it: what kaldor-export reads from the downloaded
// file.
IntervalBlock recorded_interval(const IntervalBlock& block) {
  return {value_as_written(block.time_years, 1), fields_as_written(block.fields)};
}

ModelHeader checked_header(std::string_view model_text, const std::string& source) {
  ModelState model;
  return load_model_text(model_text, source, model);
}

}  // namespace

WebRun::WebRun(std::string_view model_text, const RunRequest& request, const std::string& source)
    : run_(std::make_unique<ModelRun>(checked_header(model_text, source), request, source)),
      initial_(run_->model().fields),
      reference_(summary_reference(run_->model())) {}

std::int32_t WebRun::step() {
  const std::int32_t k = run_->step();
  const IntervalBlock recorded = recorded_interval(run_->intervals().back());
  const Section& section = run_->model().section;
  summaries_.push_back(
      summarize_interval(k, recorded.time_years, recorded.fields, section, reference_));
  SurfaceHeatFlow flow{};
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    flow[static_cast<std::size_t>(i - 1)] =
        kaldor::surface_heat_flow(recorded.fields.temperature, i, reference_.surface);
  }
  heat_flows_.push_back(flow);
  recorded_.push_back(recorded.fields);
  return k;
}

const Fields& WebRun::recorded_fields(std::int32_t k) const {
  return recorded_.at(static_cast<std::size_t>(k - 1));
}

const IntervalSummary& WebRun::summary(std::int32_t k) const {
  return summaries_.at(static_cast<std::size_t>(k - 1));
}

const SurfaceHeatFlow& WebRun::surface_heat_flow(std::int32_t k) const {
  return heat_flows_.at(static_cast<std::size_t>(k - 1));
}

std::vector<std::string> WebRun::warnings() const {
  const auto interval = static_cast<std::int32_t>(summaries_.size());
  return page_run_warnings(run_->model(), interval,
                           summaries_.empty() ? 0.0F : summaries_.back().peclet);
}

std::string WebRun::results_text() const {
  std::ostringstream out;
  run_->write_results(out);
  return out.str();
}

std::string WebRun::summary_csv() const {
  return kaldor::summary_csv(summaries_);
}

}  // namespace kaldor
