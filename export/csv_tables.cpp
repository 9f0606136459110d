#include "export/csv_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "export/vtk_files.h"

namespace kaldor {

namespace {

// The interval's number, then the summary's quantities by their names.
constexpr std::array<const char*, 1 + kSummaryQuantities.size()> kSummaryColumns = [] {
  std::array<const char*, 1 + kSummaryQuantities.size()> names{"interval"};
  for (std::size_t n = 0; n < kSummaryQuantities.size(); ++n) {
    names[n + 1] = kSummaryQuantities[n].name;
  }
  return names;
}();

std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string node_table_header() {
  std::string header = "interval,time_yr,i,j,x_km,z_km";
  for (const Quantity& field : kFieldQuantities) header += std::string(",") + field.name;
  return header + "\n";
}

std::string node_table_rows(std::int32_t interval, float time_years, const Section& section,
                            const Fields& fields, const NodeVelocities& velocities) {
  const std::string lead = std::to_string(interval) + "," + shortest_text(time_years) + ",";
  std::string rows;
  rows.reserve(fields.temperature.count() * 80);
  for (std::int32_t j = 1; j <= section.nz; ++j) {
    const std::string z_km = shortest_text(node_depth_km(section, j));
    for (std::int32_t i = 1; i <= section.nx; ++i) {
      rows += lead;
      rows += std::to_string(i) + "," + std::to_string(j) + ",";
      rows += shortest_text(node_x_km(section, i)) + ",";
      rows += z_km + ",";
      rows += shortest_text(fields.temperature(i, j)) + ",";
      rows += shortest_text(fields.stream_function(i, j)) + ",";
      rows += shortest_text(velocities.across(i, j)) + ",";
      rows += shortest_text(velocities.up(i, j)) + "\n";
    }
  }
  return rows;
}

std::string summary_csv(const std::vector<IntervalSummary>& rows) {
  std::string text;
  for (std::size_t c = 0; c < kSummaryColumns.size(); ++c) {
    text += (c == 0 ? "" : ",") + std::string(kSummaryColumns[c]);
  }
  text += "\n";
  for (const IntervalSummary& row : rows) {
    text += std::to_string(row.interval);
    for (const float value : summary_values(row)) {
      text += "," + shortest_text(value);
    }
    text += "\n";
  }
  return text;
}

void print_summary_table(std::ostream& out, const std::vector<IntervalSummary>& rows) {
  // 1. Every cell as text: times to a tenth and temperatures to a hundredth, as the results
  //    file holds them; the stream function to its four decimals; the heat flow and the
  //    Nusselt number to four decimals; speed and Rayleigh number to 4 and 5 significant
  //    digits, trailing zeros kept; the Peclet number to two decimals.
  std::vector<std::array<std::string, kSummaryColumns.size()>> cells;
  for (const IntervalSummary& row : rows) {
    cells.push_back({std::to_string(row.interval), printed("%.1f", row.time_years),
                     printed("%.2f", row.temperature_min), printed("%.2f", row.temperature_max),
                     printed("%.4f", row.stream_function_max_abs), printed("%#.4g", row.speed_max),
                     printed("%.4f", row.surface_heat_flow_mean), printed("%.4f", row.nusselt),
                     printed("%#.5g", row.rayleigh), printed("%.2f", row.peclet),
                     printed("%.2f", row.excursion)});
  }
  // 2. Each column as wide as its name or its widest cell, two blanks between columns.
  std::array<std::size_t, kSummaryColumns.size()> width{};
  for (std::size_t c = 0; c < width.size(); ++c) {
    width[c] = std::string(kSummaryColumns[c]).size();
    for (const auto& line : cells) width[c] = std::max(width[c], line[c].size());
  }
  auto print_line = [&](auto cell_of) {
    std::string line;
    for (std::size_t c = 0; c < width.size(); ++c) {
      const std::string cell = cell_of(c);
      line += std::string(c == 0 ? 0 : 2, ' ') + std::string(width[c] - cell.size(), ' ') + cell;
    }
    out << line << '\n';
  };
  print_line([&](std::size_t c) { return std::string(kSummaryColumns[c]); });
  for (const auto& line : cells) print_line([&](std::size_t c) { return line[c]; });
}

}  // namespace kaldor
