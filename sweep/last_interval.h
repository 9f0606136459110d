// The numbers of a run's last interval, taken as kaldor-export takes them: from the fields as
// the results file holds them (temperatures to two decimals, the stream function to four),
// read back, then summarised by kaldor-export's own functions.
#pragma once

#include "export/interval_quantities.h"
#include "runs/model_run.h"

namespace kaldor {

struct LastIntervalNumbers {
  IntervalSummary summary;
  float peclet = 0.0F;
};

// Needs at least one interval run. Throws KaldorError when the results file could not hold
// the interval's values (written as asterisks, as in the console's file).
LastIntervalNumbers last_interval_numbers(const ModelRun& run);

}  // namespace kaldor
