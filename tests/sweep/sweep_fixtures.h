// Shared by the study runner's tests: the examples' model headers and texts, files, and runs
// tables compared without their wall-clock column.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/model_loading.h"
#include "sweep/csv_records.h"

namespace kaldor::test {

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string example_path(const std::string& name) {
  return std::string(KALDOR_SOURCE_DIR) + "/examples/" + name;
}

inline ModelHeader example_header(const std::string& name) {
  ModelState model;
  return load_model_text(file_text(example_path(name)), name, model);
}

// Fields written as one line of a table, line end included.
inline std::string csv_line(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0) line += ',';
    line += csv_field(fields[f]);
  }
  line += '\n';
  return line;
}

// The table with its wall_ms column emptied: what must not depend on how or where it ran.
inline std::string without_wall_times(const std::string& table) {
  const std::vector<CsvRecord> records = read_csv_records(table, "runs table");
  if (records.empty()) return {};
  std::size_t wall = records.front().fields.size();
  for (std::size_t c = 0; c < records.front().fields.size(); ++c) {
    if (records.front().fields[c] == "wall_ms") wall = c;
  }
  std::string text;
  for (const CsvRecord& record : records) {
    std::vector<std::string> fields = record.fields;
    if (record.line > 1 && wall < fields.size()) fields[wall].clear();
    text += csv_line(fields);
  }
  return text;
}

// The cells of the table's rows under the named column.
inline std::vector<std::string> column_of(const std::string& table, const std::string& name) {
  const std::vector<CsvRecord> records = read_csv_records(table, "runs table");
  std::vector<std::string> cells;
  if (records.empty()) return cells;
  std::size_t column = 0;
  while (column < records.front().fields.size() && records.front().fields[column] != name) {
    ++column;
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    cells.push_back(column < records[r].fields.size() ? records[r].fields[column] : "<none>");
  }
  return cells;
}

}  // namespace kaldor::test
