// One export: a results file read as plot mode reads it and written out as a ParaView
// series, a long CSV table with a run summary, and a NetCDF file, as asked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "export/part_files.h"
#include "formats/model_header.h"
#include "formats/results_file.h"

namespace kaldor {

// Which files an export writes: the ParaView series (STEM.pvd, STEM_NNN.vts), the tables
// (STEM.csv, STEM_summary.csv), the NetCDF file (STEM.nc).
struct ExportFormats {
  bool vtk = true;
  bool csv = true;
  bool netcdf = false;

  bool operator==(const ExportFormats&) const = default;
};

struct ExportRequest {
  explicit ExportRequest(std::string results, std::string dir = ".")
      : results_file(std::move(results)), out_dir(std::move(dir)) {}

  std::string results_file;
  std::string out_dir;
  ExportFormats formats;
  // The other results files named with this one: no output may replace any of them.
  std::vector<std::string> other_inputs;
  // Where the temporary files are listed for a signal handler to remove; may be null.
  PartFileList* part_files = nullptr;
};

// The STEM of a results file's exported names: its name without folder and extension
// ("kaldor" when that leaves nothing).
std::string export_stem(const std::string& results_file);

// The files of an export of `results_file` into out_dir, for the formats asked: STEM.pvd
// with STEM_NNN.vts for every interval, STEM.csv and STEM_summary.csv, STEM.nc. Prints the
// summary table on `out`. A results file that ends early or holds a field that cannot be
// read still exports its complete intervals before the failure is thrown.
// Throws KaldorError naming the file at fault; nothing is left half-written under its
// final name, no dataset is left without its collection, and no output may replace the
// results file or one of the other inputs.
void export_results(const ExportRequest& request, std::ostream& out);

// The intervals of a run, one at a time: block k (1..count) as the results file would hold
// it, or nothing when it cannot be had (the export then stops there).
using IntervalSource = std::function<std::optional<IntervalBlock>(std::int32_t k)>;

// The same files for a run held elsewhere (a run of any grid kept in memory): its header as
// the results file would begin, its count of intervals and the blocks in turn. The files'
// names come from request.results_file as for export_results (which need not exist).
void export_intervals(const ExportRequest& request, const ModelHeader& header,
                      std::int32_t count, const IntervalSource& blocks, std::ostream& out);

}  // namespace kaldor
