// A run the page makes interval by interval: the model data file's text and a request in;
// after each interval its fields, and the numbers kaldor-export would give for it, out.
//
// The page shows each interval as the results file records it (the block written and read
// back: temperatures to 0.01 degrees, the stream function to 0.0001 cm2/s), and works the
// summary numbers (Nusselt number, largest speed, surface heat flow) out as kaldor-export
// does, so that its pictures and numbers are those of the results file it lets you download
// and of the exporter's tables. The run itself goes on with its own fields.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/grid.h"
#include "model/fields.h"
#include "model/interval_quantities.h"
#include "runs/model_run.h"
#include "runs/run_request.h"

namespace kaldor {

// The surface heat flow of the 31 columns, HFU.
using SurfaceHeatFlow = std::array<float, GRID_NODES>;

class WebRun {
 public:
  // Reads and checks the model (source names it in errors) and sets the run up to its initial
  // flow. Throws KaldorError for a model that cannot be run and RunRefused for a request that
  // cannot be run.
  WebRun(std::string_view model_text, const RunRequest& request, const std::string& source);

  // Runs the next interval; returns its number. Throws RunBrokeDown when the fields stop being
  // finite (the intervals before it stay), and KaldorError when every interval has run.
  std::int32_t step();

  const ModelRun& run() const { return *run_; }
  // The fields before the first interval: the initial temperature and its flow.
  const Fields& initial_fields() const { return initial_; }
  // Interval k (1-based): its fields as the results file records them, and its summary row
  // and surface heat flow worked out from them.
  const Fields& recorded_fields(std::int32_t k) const;
  const IntervalSummary& summary(std::int32_t k) const;
  const SurfaceHeatFlow& surface_heat_flow(std::int32_t k) const;
  // The console's notes for the run now: those of the model and its sub-steps, and after an
  // interval the cell Peclet number of the latest.
  std::vector<std::string> warnings() const;

  // The results file of the intervals run so far (the console's file once every interval has
  // run), and kaldor-export's summary table of it.
  std::string results_text() const;
  std::string summary_csv() const;

 private:
  std::unique_ptr<ModelRun> run_;
  Fields initial_;
  SummaryReference reference_;
  std::vector<Fields> recorded_;
  std::vector<IntervalSummary> summaries_;
  std::vector<SurfaceHeatFlow> heat_flows_;
};

}  // namespace kaldor
