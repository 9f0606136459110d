// One export: a results file read as plot mode reads it and written out as a ParaView
// series, a long CSV table and a run summary.
#pragma once

#include <ostream>
#include <string>

namespace kaldor {

struct ExportRequest {
  std::string results_file;
  std::string out_dir = ".";
};

// The files of an export of `results_file` (STEM its name without folder and extension)
// into out_dir: STEM.pvd, STEM_NNN.vts for every interval, STEM.csv and STEM_summary.csv.
// Prints the summary table on `out`. A results file that ends early or holds a field that
// cannot be read still exports its complete intervals before the failure is thrown.
// Throws KaldorError naming the file at fault; nothing is left half-written under its
// final name, and no output may replace the results file itself.
void export_results(const ExportRequest& request, std::ostream& out);

}  // namespace kaldor
