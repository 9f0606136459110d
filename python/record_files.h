// The files of a recorded run: its results file, the files kaldor-export makes of that
// results file, and the export's NetCDF file written straight from the run's record.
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

// The NetCDF file of `kaldor-export --format netcdf` for the record's results file named
// `results_name`, written from the record itself (the same dimensions, variables, attributes
// and values), with the survey points' history added when the run recorded one.
void write_record_netcdf(const KeptRun& record, const std::string& path,
                         const std::string& results_name);

}  // namespace kaldor
