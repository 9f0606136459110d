// One sample of a study, run from start to end: its setup from the design row, the whole run
// (runs/ModelRun), and the numbers of its last interval as kaldor-export gives them for the
// results file the console writes for the same model and answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/model_header.h"
#include "model/interval_quantities.h"
#include "runs/run_record.h"
#include "sweep/design_table.h"
#include "sweep/sample_history.h"

namespace kaldor {

enum class SampleStatus { kOk, kRefused, kBrokeDown, kTimedOut };

// "ok", "refused", "broke_down", "timed_out".
const char* status_name(SampleStatus status);

// How a sample is run, beside its row of the design.
struct SampleOptions {
  bool keep_results = false;
  // The intervals over which the changes of the Nusselt number and the largest temperature
  // are taken (the last interval against the one this many before it).
  std::int32_t steady_window = 3;
  // When above 0: the run stops after the first interval at which both the Nusselt number and
  // the largest temperature changed over the window by at most this fraction of their value.
  double until_steady = 0.0;
  // When above 0: a run still going after this many seconds (its set-up included) stops
  // after the interval under way, status timed_out.
  double max_seconds = 0.0;
  // Keep the sample's history for the study file, with each interval's fields when
  // history_fields.
  bool keep_history = false;
  bool history_fields = false;
  // When set, asked before the sample starts and between its sub-steps (from the thread that
  // runs it); once it answers true, run_sample throws RunStopped and the sample is abandoned
  // (nothing of it is reported).
  std::function<bool()> stop;
};

// The first interval whose Nusselt number exceeds this and whose largest stream-function
// value exceeds kConvectionPsi (cm2/s) is where convection started.
inline constexpr float kConvectionNusselt = 1.01F;
inline constexpr float kConvectionPsi = 1e-4F;

// What a sample's intervals did over time, from its run's record (ok, timed_out and
// broke_down samples with at least one interval).
struct SampleSeries {
  bool known = false;
  std::int32_t intervals_run = 0;
  // The last interval's value less the value steady_window intervals before (or the first
  // interval's, for a shorter run); unknown for a run of one interval.
  bool has_change = false;
  float nusselt_change = 0.0F;
  float t_max_change = 0.0F;
  // The largest over every interval run.
  float t_max_max = 0.0F;
  float peclet_max = 0.0F;
  float excursion_max = 0.0F;
  std::int32_t convection_interval = 0;  // 0: convection never started
  std::vector<float> survey_last;        // each survey point's last temperature, degrees C
  // With until_steady: whether the run stopped because it was steady.
  bool steady_asked = false;
  bool steady = false;
};

struct SampleOutcome {
  SampleStatus status = SampleStatus::kRefused;
  // The model's Rayleigh number: known for every sample whose run could be set up.
  bool has_rayleigh = false;
  float rayleigh = 0.0F;
  // The last interval's numbers (status ok).
  bool has_last_interval = false;
  IntervalSummary last;
  double wall_ms = 0.0;  // the sample's own wall-clock time, set-up included
  std::string message;   // why the sample was refused or broke down
  std::string results;   // the results file, when asked for (ok and broke_down)
  SampleSeries series;
  SampleHistory history;  // with keep_history (empty for a sample refused)
  // The counts the run took, as the console raises them (an answer of 0 intervals runs 1, of
  // 1 to 19 sub-steps runs 20): known (above 0) for every sample whose run could be set up.
  std::int32_t intervals_used = 0;
  std::int32_t substeps_used = 0;
};

// Runs sample s (0-based) of design on base. Every fault of the sample is reported in the
// outcome, never thrown; only a stop asked for by options.stop throws (RunStopped).
SampleOutcome run_sample(const ModelHeader& base, const DesignTable& design, std::size_t s,
                         const SampleOptions& options);
inline SampleOutcome run_sample(const ModelHeader& base, const DesignTable& design, std::size_t s,
                                bool keep_results) {
  SampleOptions options;
  options.keep_results = keep_results;
  return run_sample(base, design, s, options);
}

// The series of the intervals of record (at least one) with this window.
SampleSeries sample_series(const RunRecord& record, std::int32_t window);

// Whether the last interval of record is steady: both changes over the window at most
// tolerance times the last value (never for fewer than window + 1 intervals).
bool steady_over(const RunRecord& record, std::int32_t window, double tolerance);

}  // namespace kaldor
