#include "model/run_plan.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/text_lines.h"
#include "model/physical_constants.h"

namespace kaldor {

namespace {

// Years per sub-step when the answer leaves the count to the program.
constexpr float DEFAULT_YEARS_PER_SUBSTEP = 170.0F;

// 2^31: the first float a 32-bit count cannot hold.
constexpr float COUNT_LIMIT = 2147483648.0F;

}  // namespace

RunControl plan_run(float total_time, std::int32_t interval_count, std::int32_t substep_count) {
  RunControl run;
  run.total_time = total_time;
  run.interval_count = interval_count;
  run.substep_count = substep_count;

  // 1. The default sub-step count, the whole part of total / 170; a count too large for a
  //    32-bit integer (or no number at all) is refused.
  if (run.substep_count == 0) {
    const float default_steps = run.total_time / DEFAULT_YEARS_PER_SUBSTEP;
    if (!(std::fabs(default_steps) < COUNT_LIMIT)) {
      throw KaldorError("a total time of " + shown_number(run.total_time) +
                        " years needs more sub-steps than a run can count");
    }
    run.substep_count = static_cast<std::int32_t>(default_steps);
  }

  // 2. At least MIN_SUBSTEPS sub-steps, at least one interval.
  if (run.substep_count < MIN_SUBSTEPS) run.substep_count = MIN_SUBSTEPS;
  if (run.interval_count == 0) run.interval_count = 1;

  // 3. The sub-step in seconds: the total multiplied first, then divided by each count in turn.
  float seconds = run.total_time * SECONDS_PER_YEAR_RUN;
  seconds = seconds / static_cast<float>(run.interval_count);
  run.time_step = seconds / static_cast<float>(run.substep_count);
  return run;
}

float block_time(const RunControl& run, std::int32_t k) {
  return run.total_time / static_cast<float>(run.interval_count) * static_cast<float>(k);
}

float plot_time(const RunControl& run, std::int32_t k) {
  return static_cast<float>(run.substep_count) * run.time_step / SECONDS_PER_YEAR_RUN *
         static_cast<float>(k);
}

std::string total_time_fault(float total_time) {
  if (total_time == 0.0F) return "a total time of 0 years leaves nothing to run";
  if (!(total_time > 0.0F)) return "a total time must be a positive number of years";
  // The results file holds times to a tenth of a year: a shorter run would be recorded as
  // lasting 0 years, and its sub-steps can be too short for the arithmetic to divide by.
  if (total_time < 0.05F) {
    return "a total time below 0.05 years would be recorded as 0.0 years (the results file "
           "holds times to a tenth of a year); give at least 0.1 years";
  }
  return {};
}

std::string interval_count_fault(std::int32_t interval_count) {
  if (interval_count < 0) return "a run cannot record a negative number of intervals";
  return {};
}

std::int64_t history_samples(const RunControl& run) {
  const std::int64_t intervals = run.interval_count > 0 ? run.interval_count : 0;
  return 1 + intervals * run.substep_count;
}

std::string history_length_fault(const RunControl& run) {
  const std::int64_t samples = history_samples(run);
  if (samples <= std::numeric_limits<std::int32_t>::max()) return {};
  return "the temperature history would need " + std::to_string(samples) +
         " samples per survey point, more than a run can keep; use fewer intervals or "
         "sub-steps, or no temperature vs. time plot";
}

}  // namespace kaldor
