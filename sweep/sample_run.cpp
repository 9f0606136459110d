/*
 * Runs one sample of a study and sums up what its intervals did. run_sample times
 * run_sample_timed, which first sets the run up from the design row. It then steps the run
 * interval by interval until the run ends, becomes steady or passes its time limit. Finally it
 * fills the outcome's series, optional history and results text, and the last interval's numbers.
 * sample_series and steady_over both compare the last interval with the one window intervals
 * before it, with the window raised to at least 1. Set-up faults and breakdowns become statuses
 * and messages, while a stop request is thrown as RunStopped.
 */
#include "sweep/sample_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "core/errors.h"
#include "runs/interval_run.h"
#include "runs/model_run.h"
#include "sweep/last_interval.h"

namespace kaldor {

// These four strings are the ones read_runs_rows accepts as a status.
const char* status_name(SampleStatus status) {
  switch (status) {
    case SampleStatus::kOk:
      return "ok";
    case SampleStatus::kRefused:
      return "refused";
    case SampleStatus::kBrokeDown:
      return "broke_down";
    case SampleStatus::kTimedOut:
      return "timed_out";
  }
  // Reached only for a value outside the enumerators, which falls back to "refused".
  return "refused";
}

SampleSeries sample_series(const RunRecord& record, std::int32_t window) {
  SampleSeries series;
  const std::vector<IntervalRecord>& intervals = record.intervals;
  if (intervals.empty()) return series;
  series.known = true;
  series.intervals_run = static_cast<std::int32_t>(intervals.size());
  const IntervalSummary& last = intervals.back().summary;
  // back is the window limited to 1 through intervals-1. With 5 intervals and window 3 the earlier
  // interval is index 1; with window 10 it is index 0, the first.
  if (intervals.size() > 1) {
    const std::size_t back = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int32_t>(window, 1)), intervals.size() - 1);
    const IntervalSummary& before = intervals[intervals.size() - 1 - back].summary;
    series.has_change = true;
    series.nusselt_change = last.nusselt - before.nusselt;
    series.t_max_change = last.temperature_max - before.temperature_max;
  }
  // The maxima start from the first interval rather than from 0, so all-negative values are kept.
  series.t_max_max = intervals.front().summary.temperature_max;
  series.peclet_max = intervals.front().summary.peclet;
  series.excursion_max = intervals.front().summary.excursion;
  for (const IntervalRecord& interval : intervals) {
    const IntervalSummary& row = interval.summary;
    series.t_max_max = std::max(series.t_max_max, row.temperature_max);
    series.peclet_max = std::max(series.peclet_max, row.peclet);
    series.excursion_max = std::max(series.excursion_max, row.excursion);
    // Only the first interval crossing both thresholds is recorded; later ones leave it unchanged.
    if (series.convection_interval == 0 && row.nusselt > kConvectionNusselt &&
        row.stream_function_max_abs > kConvectionPsi) {
      series.convection_interval = row.interval;
    }
  }
  for (const std::vector<float>& point : record.survey.samples) {
    // Points with no samples are skipped, so survey_last can be shorter than the list of points.
    if (!point.empty()) series.survey_last.push_back(point.back());
  }
  return series;
}

bool steady_over(const RunRecord& record, std::int32_t window, double tolerance) {
  const std::vector<IntervalRecord>& intervals = record.intervals;
  const auto k = static_cast<std::size_t>(std::max<std::int32_t>(window, 1));
  // The check needs window+1 intervals, so window 3 needs 4 and compares the last with the first
  // of them.
  if (intervals.size() < k + 1) return false;
  const IntervalSummary& last = intervals.back().summary;
  const IntervalSummary& before = intervals[intervals.size() - 1 - k].summary;
  const auto within = [&](float now, float then) {
    // The tolerance is relative to the current value: with tolerance 0.01 and a Nusselt number of
    // 5.0, a change of up to 0.05 passes. A current value of 0 passes only with no change.
    return std::fabs(static_cast<double>(now) - then) <= tolerance * std::fabs(now);
  };
  return within(last.nusselt, before.nusselt) &&
         within(last.temperature_max, before.temperature_max);
}

namespace {

using Clock = std::chrono::steady_clock;

// Everything but the wall time.
void run_sample_timed(const ModelHeader& base, const DesignTable& design, std::size_t s,
                      const SampleOptions& options, Clock::time_point start,
                      SampleOutcome& outcome) {
  // 1. The run set up from the row: a value or an answer it cannot take refuses the sample.
  if (options.stop && options.stop()) throw RunStopped();
  // Any KaldorError from the row or the model set-up refuses the sample with its message. In that
  // case no Rayleigh number or counts are recorded.
  std::unique_ptr<ModelRun> run;
  try {
    const SampleSetup setup = sample_setup(base, design, s);
    run = std::make_unique<ModelRun>(setup.header, setup.request,
                                     design.source + " sample " + std::to_string(s));
  } catch (const KaldorError& e) {
    outcome.status = SampleStatus::kRefused;
    outcome.message = e.what();
    return;
  }
  outcome.intervals_used = run->interval_count();
  outcome.substeps_used = run->model().run.substep_count;
  // A kept results file must hold every interval's time.
  if (options.keep_results) {
    const RunControl& plan = run->model().run;
    const std::string fault = block_times_fault(plan.total_time, plan.interval_count);
    if (!fault.empty()) {
      outcome.status = SampleStatus::kRefused;
      outcome.message = fault + " (--keep-results keeps each sample's results file)";
      return;
    }
  }
  outcome.has_rayleigh = true;
  outcome.rayleigh = summary_reference(run->model()).rayleigh;
  // The stop check is handed to the run so that it is also asked between sub-steps.
  if (options.stop) run->set_stop_check(options.stop);

  // 2. The run interval by interval, until its end, a steady state or its time limit; a run
  //    whose fields stop being finite keeps the intervals before.
  bool steady = false;
  bool timed_out = false;
  try {
    while (!run->finished()) {
      run->step();
      // The steady check comes before the time check, so an interval that is both steady and past
      // the limit counts as steady.
      if (options.until_steady > 0.0 &&
          steady_over(run->record(), options.steady_window, options.until_steady)) {
        steady = true;
        break;
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      // !finished keeps a run whose final interval ended past the limit from being marked timed
      // out.
      if (options.max_seconds > 0.0 && seconds > options.max_seconds && !run->finished()) {
        timed_out = true;
        break;
      }
    }
  } catch (const RunBrokeDown& e) {
    outcome.status = SampleStatus::kBrokeDown;
    outcome.message = e.what();
  }
  outcome.series = sample_series(run->record(), options.steady_window);
  outcome.series.steady_asked = options.until_steady > 0.0;
  outcome.series.steady = steady;
  if (options.keep_history) {
    outcome.history = sample_history(run->record(), run->model().section, options.history_fields);
  }
  if (options.keep_results) {
    std::ostringstream text;
    run->write_results(text);
    outcome.results = std::move(text).str();
  }
  // A broken-down sample stops here, so it has no last-interval numbers.
  if (outcome.status == SampleStatus::kBrokeDown) return;

  // 3. The last interval's numbers as kaldor-export reads them from the results file.
  try {
    // A KaldorError here turns the sample into a breakdown with that message, even after a run
    // that ended normally.
    outcome.last = last_interval_summary(*run);
    outcome.has_last_interval = true;
    outcome.status = SampleStatus::kOk;
  } catch (const KaldorError& e) {
    outcome.status = SampleStatus::kBrokeDown;
    outcome.message = e.what();
    return;
  }
  // A timed-out sample keeps its last-interval numbers and has_last_interval; only its status and
  // message change.
  if (timed_out) {
    char limit[64];
    // %g drops needless zeros, so 30.0 seconds prints as 30.
    std::snprintf(limit, sizeof limit, "%g", options.max_seconds);
    outcome.status = SampleStatus::kTimedOut;
    outcome.message = "stopped after interval " + std::to_string(run->intervals_done()) + " of " +
                      std::to_string(run->interval_count()) + ": the sample's time limit of " +
                      limit + " s (--max-seconds) was reached";
  }
}

}  // namespace

SampleOutcome run_sample(const ModelHeader& base, const DesignTable& design, std::size_t s,
                         const SampleOptions& options) {
  const auto start = Clock::now();
  SampleOutcome outcome;
  run_sample_timed(base, design, s, options, start, outcome);
  // Measured after run_sample_timed returns, so samples that returned early, refused or broken
  // down, still get a wall time. A thrown stop skips this line.
  outcome.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return outcome;
}

}  // namespace kaldor
