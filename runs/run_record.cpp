#include "runs/run_record.h"

#include "formats/fixed_field.h"
#include "formats/results_file.h"
#include "model/physical_constants.h"

namespace kaldor {

IntervalRecorder::IntervalRecorder(const ModelState& model)
    : reference_(summary_reference(model)) {}

IntervalRecord IntervalRecorder::record(std::int32_t k, float block_time, float plot_time,
                                        const ModelState& model) const {
  // Every quantity from the fields as the results file holds them, as kaldor-export works
  // from the file: what the file says and what every face shows agree.
  IntervalRecord interval;
  interval.plot_time = plot_time;
  interval.fields = fields_as_written(model.fields);
  // The time as the results file holds it, to a tenth of a year; a run longer than its field
  // holds (which only that file refuses) keeps the float's own time.
  const bool fits = format_fixed_real(block_time, 9, 1).find('*') == std::string::npos;
  const float time = fits ? value_as_written(block_time, 1) : block_time;
  interval.summary = summarize_interval(k, time, interval.fields, model.section, reference_);
  interval.velocities = node_velocities(interval.fields.stream_function, model.section);
  interval.surface_heat_flow = Line<float>(model.section.nx);
  for (std::int32_t i = 1; i <= model.section.nx; ++i) {
    interval.surface_heat_flow(i) =
        surface_heat_flow(interval.fields.temperature, i, reference_.surface);
  }
  return interval;
}

SurveyHistory survey_history(const ModelState& model) {
  SurveyHistory history;
  const Survey& survey = model.survey;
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
      static_cast<double>(model.run.time_step) / static_cast<double>(SECONDS_PER_YEAR_RUN);
  history.years.reserve(static_cast<std::size_t>(count));
  for (std::int64_t m = 0; m < count; ++m) {
    const std::int64_t substeps =
        samples <= MAX_KEPT_SAMPLES ? m : m * (samples - 1) / (MAX_KEPT_SAMPLES - 1);
    history.years.push_back(static_cast<double>(substeps) * years_per_substep);
  }
  return history;
}

}  // namespace kaldor
