#include "sweep/last_interval.h"

#include <sstream>

#include "formats/results_file.h"
#include "sweep/cell_peclet.h"

namespace kaldor {

LastIntervalNumbers last_interval_numbers(const ModelRun& run) {
  const std::int32_t k = run.intervals_done();
  const IntervalBlock& kept = run.intervals().back();
  std::stringstream file;
  write_interval_block(file, kept.time_years, kept.fields);
  LineReader reader(file, "the results file");
  const IntervalBlock block = read_interval_block(reader, k);

  LastIntervalNumbers numbers;
  numbers.summary = summarize_interval(k, block.time_years, block.fields, run.model().section,
                                       summary_reference(run.model()));
  numbers.peclet = cell_peclet(run.model(), block.fields);
  return numbers;
}

}  // namespace kaldor
