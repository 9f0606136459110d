// The runs table of a study (runs.csv): one row per sample in sample order,
//   sample,status,<the design's columns>,rayleigh,nusselt,t_min_C,t_max_C,
//   psi_max_abs_cm2_s,speed_max_cm_yr,peclet,surface_heat_flow_mean_hfu,wall_ms,message
// with the design's cells as given, the numbers in kaldor-export's form (the shortest text that
// reads back as the same 32-bit value), empty where a sample has none, and each row on one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/design_table.h"
#include "sweep/sample_run.h"

namespace kaldor {

// The header line, ended by a line feed.
std::string runs_table_header(const DesignTable& design);

// The row of sample s (0-based), ended by a line feed.
std::string runs_table_row(const DesignTable& design, std::size_t s, const SampleOutcome& outcome);

// A row read back from a runs table: its sample, its status and its whole line.
struct RunsRow {
  std::size_t sample = 0;
  std::string status;
  std::string line;  // as written, line feed included
};

// The rows of text that are whole rows of a table with this header's number of columns. With
// `header`, the first record must be that header (KaldorError otherwise, naming source).
// Without it, text holds rows alone and a record that is not a whole row is passed over (the
// last line a killed study was writing).
std::vector<RunsRow> read_runs_rows(std::string_view text, const std::string& source,
                                    const std::string& header, bool has_header);

}  // namespace kaldor
