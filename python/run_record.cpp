#include "python/run_record.h"

#include <sstream>

#include "formats/fixed_field.h"
#include "formats/model_loading.h"
#include "model/physical_constants.h"

namespace kaldor {

std::shared_ptr<RunRecord> record_run(const ModelRun& run, const std::string& source,
                                      const std::string& model_file) {
  auto record = std::make_shared<RunRecord>();
  record->header = run.header();
  record->source = source;
  record->model_file = model_file;
  record->model = run.model();
  record->intervals = run.intervals();
  return record;
}

std::string results_text(const RunRecord& record) {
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

SurveyHistory survey_history(const RunRecord& record) {
  SurveyHistory history;
  const Survey& survey = record.model.survey;
  if (!survey.record_history) return history;
  const SurveyRecord& kept = survey.survey_record;
  const std::int32_t count = kept.kept_count(survey.sample_count);
  history.samples.assign(static_cast<std::size_t>(survey.survey_count), {});
  for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
    std::vector<float>& samples = history.samples[static_cast<std::size_t>(p - 1)];
    samples.reserve(static_cast<std::size_t>(count));
    for (std::int32_t k = 1; k <= count; ++k) samples.push_back(kept.kept(p, k));
  }
  // Kept sample m is the run's sample m + 1, or for a thinned record the run's sample
  // 1 + floor(m (samples - 1) / (MAX_KEPT_SAMPLES - 1)); sample s lies s - 1 sub-steps in.
  const std::int64_t samples = kept.capacity();
  const double years_per_substep =
      static_cast<double>(record.model.run.time_step) / static_cast<double>(SECONDS_PER_YEAR_RUN);
  history.years.reserve(static_cast<std::size_t>(count));
  for (std::int64_t m = 0; m < count; ++m) {
    const std::int64_t substeps =
        samples <= MAX_KEPT_SAMPLES ? m : m * (samples - 1) / (MAX_KEPT_SAMPLES - 1);
    history.years.push_back(static_cast<double>(substeps) * years_per_substep);
  }
  return history;
}

}  // namespace kaldor
