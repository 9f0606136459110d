// The files of a recorded run: its results file, and the files kaldor-export makes of that
// results file.
#pragma once

#include <string>

#include "python/run_record.h"

namespace kaldor {

// Writes the record's results file to `path` through a temporary name, so that a failed write
// leaves no half file under the name. Refuses (KaldorError) a path that is the model data
// file the record's model was read from.
void write_results_file(const KeptRun& record, const std::string& path);

// The files of `kaldor-export --out folder STEM.res` for the record's results file named
// STEM.res, the same bytes: STEM.pvd, STEM_NNN.vts, STEM.csv and STEM_summary.csv.
void export_record(const KeptRun& record, const std::string& folder, const std::string& stem);

}  // namespace kaldor
