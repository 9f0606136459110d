// The numbers of a run's last interval, taken as kaldor-export takes them: from the fields as
// the results file holds them (temperatures to two decimals, the stream function to four), then
// summarised by kaldor-export's own functions.
#pragma once

#include <cstdint>

#include "export/interval_quantities.h"
#include "model/fields.h"
#include "runs/model_run.h"

namespace kaldor {

struct LastIntervalNumbers {
  IntervalSummary summary;
  float peclet = 0.0F;
};

// Needs at least one interval run. Throws KaldorError when the results file could not hold
// the interval's values (a field written as asterisks, which no reader takes back).
LastIntervalNumbers last_interval_numbers(const ModelRun& run);

// The value a results file field of 9 columns with `decimals` decimals reads back as, written
// there: the value rounded to its decimals (halfway cases to even, as the writer's printf
// rounds), then the float nearest to that decimal. The same number as writing the field and
// reading it back, without the text. Throws KaldorError for a value the field cannot hold.
float value_as_written(float value, std::int32_t decimals);

// Both fields as the results file holds them.
Fields fields_as_written(const Fields& fields);

}  // namespace kaldor
