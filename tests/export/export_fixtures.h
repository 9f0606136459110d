// Models and results files for the exporter's tests, written through the program's own
// model-header and results-file writers.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "formats/model_header.h"
#include "formats/results_file.h"
#include "header_text.h"
#include "model/model_state.h"

namespace kaldor::test {

// 10 km deep, 30 km wide, 200 C at the base, 3e-12 cm2, no anomaly; one layer of
// conductivity 0.005; fluid capacity 1 x 1, viscosity 0.001.
inline const char* const kOneLayerModel =
    " 10.000  30.000  200.0  0.30  3  0\n"
    "   1\n"
    " 10.000  5.0 0.22 2.60\n"
    " 1.00 1.00 1.00\n";

inline std::unique_ptr<ModelState> converted(const std::string& header_text) {
  auto model = std::make_unique<ModelState>();
  convert_model_units(read_header(header_text), *model);
  return model;
}

// The temperature of a conducting single-layer model in its steady state: growing linearly
// from 0 at the surface to the base temperature.
inline Fields conduction_fields(const ModelState& model) {
  Fields fields;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      fields.temperature(i, j) =
          model.section.row_depth(j) / model.section.section_depth * model.section.base_temperature;
    }
  }
  return fields;
}

// Writes a results file of `count` intervals of total_years: header, count, and the blocks
// fields_of(k) gives.
inline void write_results_file(const std::filesystem::path& path, const std::string& header_text,
                               std::int32_t count, float total_years,
                               const std::function<Fields(std::int32_t)>& fields_of) {
  std::ofstream out;
  start_results_file(out, path.string(), read_header(header_text));
  write_interval_count(out, count);
  for (std::int32_t k = 1; k <= count; ++k) {
    write_interval_block(out, total_years / static_cast<float>(count) * static_cast<float>(k),
                         fields_of(k));
  }
}

}  // namespace kaldor::test
