// A whole study run in memory, for programs that hold the base model and the design as text
// (the Python module): every sample on the given threads, the runs table returned as text or
// as the samples' outcomes. The
// samples go through the same steps as kaldor-sweep's, so the table has the same rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/model_header.h"
#include "sweep/design_table.h"
#include "sweep/sample_run.h"

namespace kaldor {

// The runs table (header and one row per sample, in sample order).
std::string run_study_in_memory(const ModelHeader& base, const DesignTable& design,
                                std::int32_t threads, const SampleOptions& options = {});

// The outcome of every sample, in sample order: the numbers the runs table's rows are written
// from, for a program that builds its own table from them.
std::vector<SampleOutcome> run_study_outcomes(const ModelHeader& base, const DesignTable& design,
                                              std::int32_t threads,
                                              const SampleOptions& options = {});

}  // namespace kaldor
