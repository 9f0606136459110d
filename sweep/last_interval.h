// The numbers of a run's last interval, taken as kaldor-export takes them: from the fields as
// the results file holds them (temperatures to two decimals, the stream function to four), then
// summarised by kaldor-export's own functions.
#pragma once

#include <cstdint>

#include "model/fields.h"
#include "model/interval_quantities.h"
#include "runs/model_run.h"

namespace kaldor {

// Needs at least one interval run. Throws KaldorError when the results file could not hold
// the interval's values (a field written as asterisks, which no reader takes back).
IntervalSummary last_interval_summary(const ModelRun& run);

}  // namespace kaldor
