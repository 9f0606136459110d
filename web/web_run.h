// A run the page makes interval by interval: the model data file's text and a request in;
// after each interval the run's record out (runs/run_record.h): the fields as the results
// file holds them, their velocities, each column's surface heat flow, kaldor-export's summary
// row and the console's notes. The page shows what the record holds and works nothing out
// itself, so that its pictures, numbers and warnings are those of the results file it lets
// you download, of the exporter's tables and of the console. The run itself goes on with its
// own fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/fields.h"
#include "runs/model_run.h"
#include "runs/run_record.h"
#include "runs/run_request.h"

namespace kaldor {

class WebRun {
 public:
  // Reads and checks the model (source names it in errors) and sets the run up to its initial
  // flow. Throws KaldorError for a model that cannot be run and RunRefused for a request that
  // cannot be run.
  WebRun(std::string_view model_text, const RunRequest& request, const std::string& source);

  // Runs the next interval; returns its number. Throws RunBrokeDown when the fields stop being
  // finite (the intervals before it stay), and KaldorError when every interval has run.
  std::int32_t step() { return run_->step(); }

  const ModelRun& run() const { return *run_; }
  const RunRecord& record() const { return run_->record(); }
  // The fields before the first interval: the initial temperature and its flow.
  const Fields& initial_fields() const { return initial_; }
  // Interval k (1-based) of the record.
  const IntervalRecord& interval(std::int32_t k) const;

  // The results file of the intervals run so far (the console's file once every interval has
  // run), and kaldor-export's summary table of it.
  std::string results_text() const;
  std::string summary_csv() const;

 private:
  std::unique_ptr<ModelRun> run_;
  Fields initial_;
};

}  // namespace kaldor
