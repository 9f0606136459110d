// The runs table of a study (runs.csv): one row per sample in sample order,
//   sample,status,<the design's columns>,rayleigh,nusselt,t_min_C,t_max_C,
//   psi_max_abs_cm2_s,speed_max_cm_yr,peclet,surface_heat_flow_mean_hfu,wall_ms,message,
//   intervals_run,nusselt_change,t_max_change_C,t_max_C_max,peclet_max,excursion_C_max,
//   convection_interval,survey_last_C,steady
// (the columns after message: the sample's intervals over time, SampleSeries)
// with the design's cells as given, the numbers in kaldor-export's form (the shortest text that
// reads back as the same 32-bit value), empty where a sample has none, and each row on one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/design_table.h"
#include "sweep/sample_run.h"

namespace kaldor {

// The survey_last_C cell of a series: each point's last temperature, "; " between them.
std::string survey_last_text(const SampleSeries& series);

// The header line, ended by a line feed.
std::string runs_table_header(const DesignTable& design);

// The row of sample s (0-based), ended by a line feed.
std::string runs_table_row(const DesignTable& design, std::size_t s, const SampleOutcome& outcome);

// A row read back from a runs table: its sample, its status and its whole line.
struct RunsRow {
  std::size_t sample = 0;
  std::string status;
  std::string line;                 // as written, line feed included
  std::vector<std::string> fields;  // unquoted
  std::int32_t line_number = 0;     // in the text read
};

// The rows of text, each a whole row of a table with this header's number of columns. With
// `header`, the first record must be that header. Throws KaldorError naming source and the
// line of a record that is not a whole row (a journal's damaged line included: the half line a
// killed study was writing must be cut off before), saying what to do about it.
std::vector<RunsRow> read_runs_rows(std::string_view text, const std::string& source,
                                    const std::string& header, bool has_header);

}  // namespace kaldor
