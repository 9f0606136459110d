/*
 * Runs every sample of a design through run_samples and stores each result in the slot for its
 * sample number, so the output is in sample order whatever order the threads finish in.
 */
#include "sweep/study_in_memory.h"

#include <numeric>
#include <utility>
#include <vector>

#include "sweep/runs_table.h"
#include "sweep/sample_pool.h"

namespace kaldor {

std::string run_study_in_memory(const ModelHeader& base, const DesignTable& design,
                                std::int32_t threads, const SampleOptions& options) {
  std::vector<std::size_t> samples(design.sample_count());
  std::iota(samples.begin(), samples.end(), std::size_t{0});
  std::vector<std::string> rows(samples.size());
  // Each callback writes only rows[s], which was sized beforehand, so the vector is never resized
  // while the threads run.
  run_samples(base, design, samples, threads, options, [&](std::size_t s, SampleOutcome& outcome) {
    rows[s] = runs_table_row(design, s, outcome);
  });
  std::string table = runs_table_header(design);
  // The rows are joined by index, not in the order they finished.
  for (const std::string& row : rows) table += row;
  return table;
}

std::vector<SampleOutcome> run_study_outcomes(const ModelHeader& base, const DesignTable& design,
                                              std::int32_t threads, const SampleOptions& options) {
  std::vector<std::size_t> samples(design.sample_count());
  std::iota(samples.begin(), samples.end(), std::size_t{0});
  std::vector<SampleOutcome> outcomes(samples.size());
  run_samples(base, design, samples, threads, options,
              [&](std::size_t s, SampleOutcome& outcome) { outcomes[s] = std::move(outcome); });
  return outcomes;
}

}  // namespace kaldor
