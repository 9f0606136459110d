// The two tables of an export: the long table of every node of every interval, and the
// run summary of one row per interval, which is also printed in aligned columns.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "model/fields.h"
#include "model/interval_quantities.h"
#include "model/section.h"

namespace kaldor {

// The header line of the long table, and its rows of one interval: j = 1..31 (down from
// the surface), within it i = 1..31 (across); x_km across, z_km the depth, vz positive
// upwards.
std::string node_table_header();
std::string node_table_rows(std::int32_t interval, float time_years, const Section& section,
                            const Fields& fields, const NodeVelocities& velocities);

// The summary as CSV: the header line, then one line per row.
std::string summary_csv(const std::vector<IntervalSummary>& rows);

// The summary for a reader: the same columns, right-aligned under their names, with the
// values rounded for reading (the CSV keeps every digit).
void print_summary_table(std::ostream& out, const std::vector<IntervalSummary>& rows);

}  // namespace kaldor
