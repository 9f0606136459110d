/*
 * Fills a new shared KeptRun with a run's header, model, intervals and record, plus the given
 * source and model file names, and renders a kept run's results file into a string.
 */
#include "python/run_record.h"

#include <sstream>

namespace kaldor {

std::shared_ptr<KeptRun> record_run(const ModelRun& run, const std::string& source,
                                    const std::string& model_file) {
  auto record = std::make_shared<KeptRun>();
  record->header = run.header();
  record->source = source;
  record->model_file = model_file;
  record->model = run.model();
  record->intervals = run.intervals();
  record->record = run.record();
  return record;
}

std::string results_text(const KeptRun& record) {
  std::ostringstream out;
  // Only the header and intervals feed the text; the kept model and record play no part in it.
  write_results(out, record.header, record.intervals);
  return out.str();
}

}  // namespace kaldor
