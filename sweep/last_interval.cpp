/*
 * Summarises a run's last interval from its fields and time as the results file writes them;
 * intervals().back() needs at least one interval.
 */
#include "sweep/last_interval.h"

#include "formats/results_file.h"

namespace kaldor {

IntervalSummary last_interval_summary(const ModelRun& run) {
  const std::int32_t k = run.intervals_done();
  const IntervalBlock& kept = run.intervals().back();
  const Fields fields = fields_as_written(kept.fields);
  return summarize_interval(k, value_as_written(kept.time_years, 1), fields, run.model().section,
                            summary_reference(run.model()));
}

}  // namespace kaldor
