// Samples of a study run on threads of one process. Each sample is its own run, sharing
// nothing with the others, so its outcome is the same on any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "formats/model_header.h"
#include "sweep/design_table.h"
#include "sweep/sample_run.h"

namespace kaldor {

// Called once per sample as it finishes, never by two threads at once, in the order the
// samples finish.
using SampleDone = std::function<void(std::size_t sample, SampleOutcome& outcome)>;

// Runs `samples` (design rows, 0-based) on `threads` threads (at least one; never more than
// there are samples), taking them in the order listed. When `done` throws, no further sample is
// started; the samples under way finish and the first exception is thrown again here.
void run_samples(const ModelHeader& base, const DesignTable& design,
                 const std::vector<std::size_t>& samples, std::int32_t threads,
                 const SampleOptions& options, const SampleDone& done);

// The number of threads the machine runs at once (at least 1).
std::int32_t machine_threads();

}  // namespace kaldor
