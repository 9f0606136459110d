// The plan of a run from the answers that divide it: how many sub-steps each recorded
// interval makes, how long a sub-step lasts, and the time that belongs to each interval.
#pragma once

#include <cstdint>
#include <string>

#include "model/run_control.h"

namespace kaldor {

// Fewer sub-steps per interval than this are never made.
constexpr std::int32_t MIN_SUBSTEPS = 20;

// The run of total_time years in interval_count recorded intervals of substep_count sub-steps
// each, as answered. An interval count of 0 means one interval. A sub-step count of 0 asks for
// one sub-step per 170 years of the total, cut to a whole number; any count below
// MIN_SUBSTEPS becomes MIN_SUBSTEPS. The sub-step lasts
//   time_step = total_time SECONDS_PER_YEAR_RUN / interval_count / substep_count
// seconds, in 32-bit reals in that order. Throws KaldorError when the default count is too
// large for a run to count (only a total with a huge exponent gets there).
RunControl plan_run(float total_time, std::int32_t interval_count, std::int32_t substep_count);

// Why a run of total_time years cannot be made, or "" when it can: a total of 0 years gives a
// sub-step of 0 seconds and the run could not advance; a negative one would run backwards.
std::string total_time_fault(float total_time);
// Why an interval count cannot be used, or "" when it can (0 means one interval).
std::string interval_count_fault(std::int32_t interval_count);

// The samples of each survey point's history over the whole run: the initial one and one per
// sub-step; and why a run that long cannot keep its history ("" when it can).
std::int64_t history_samples(const RunControl& run);
std::string history_length_fault(const RunControl& run);

// The time, in years, written with interval k's block in the results file: the total time
// shared evenly among the intervals, total_time / interval_count k.
float block_time(const RunControl& run, std::int32_t k);

// The model time, in years, that the plots of interval k are titled with: the sub-steps made
// so far times their length, substep_count time_step / SECONDS_PER_YEAR_RUN k. It can differ
// from block_time in the last digits.
float plot_time(const RunControl& run, std::int32_t k);

}  // namespace kaldor
