#include "python/run_record.h"

#include <sstream>

#include "formats/fixed_field.h"
#include "formats/model_loading.h"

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
  write_results(out, record.header, record.intervals);
  return out.str();
}

RecordedRun read_back(const std::string& results_text, const std::string& source) {
  std::istringstream in(results_text);
  LineReader reader(in, source);
  RecordedRun recorded;
  recorded.model = std::make_unique<ModelState>();
  load_model_header(reader, *recorded.model);
  const std::int32_t count = read_interval_count(reader);
  recorded.blocks.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 1; k <= count; ++k)
    recorded.blocks.push_back(read_interval_block(reader, k));
  return recorded;
}

SurveyHistory survey_history(const KeptRun& record) {
  return survey_history(record.model);
}

}  // namespace kaldor
