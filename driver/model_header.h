// The model header: the records of a model data file, also copied to the head of every
// results file. Values are kept in file units (km, thousandths, units of 1e-11) exactly as
// read; convert_model_units turns them into the model's units.
#pragma once

#include <cstdint>
#include <ostream>

#include "driver/fixed_field.h"
#include "solver/model_state.h"

namespace kaldor {

struct ModelHeader {
  // Record 1.
  float section_depth = 0.0F;     // km, 1-7 fixed 7.3
  float section_width = 0.0F;     // km, 8-15 fixed 8.3
  float base_temperature = 0.0F;  // C, 16-22 fixed 7.1
  float permeability = 0.0F;      // 1e-11, 23-28 fixed 6.2
  std::int32_t anomaly_kind = 0;  // 29-31 integer 3
  std::int32_t open_top = 0;      // 32-34 integer 3
  // Record 2 and the layer records 3.
  std::int32_t layer_count = 0;
  Array1<float, MAX_LAYERS> layer_base_depth;    // km, fixed 7.3
  Array1<float, MAX_LAYERS> layer_conductivity;  // thousandths, fixed 5.1
  Array1<float, MAX_LAYERS> layer_capacity_a;    // fixed 5.2
  Array1<float, MAX_LAYERS> layer_capacity_b;    // fixed 5.2
  // Record 4.
  float fluid_capacity_a = 0.0F;  // fixed 5.2
  float fluid_capacity_b = 0.0F;  // fixed 5.2
  float viscosity = 0.0F;         // thousandths, fixed 5.2
  // Records 5 and 6 (kind 0).
  Array1<float, 4> corner_x;       // km, fixed 8.3
  Array1<float, 4> corner_z;       // km, fixed 7.3
  float body_temperature = 0.0F;   // fixed 7.1
  float body_conductivity = 0.0F;  // fixed 5.1
  float body_capacity_a = 0.0F;    // fixed 5.2
  float body_capacity_b = 0.0F;    // fixed 5.2
  // Records 7 and 8 (kind 1).
  float fault_depth_left = 0.0F;   // km, fixed 8.3
  float fault_depth_right = 0.0F;  // km, fixed 7.3
  float fault_offset = 0.0F;       // km, fixed 8.3
  // Records 9 and 10 (kind 2).
  float zone_width = 0.0F;      // km, fixed 8.3
  float flank_width = 0.0F;     // km, fixed 7.3
  float raise_fraction = 0.0F;  // fixed 8.3

  bool operator==(const ModelHeader&) const = default;
};

// Reads records 1 to 10 as far as present; leaves the reader on the last header line.
// A layer count outside 1..31 is refused here, before any layer record is read.
ModelHeader read_model_header(LineReader& reader);
void write_model_header(std::ostream& out, const ModelHeader& header);
// Copies the header into the model in the model's units and sets dx and dz.
void convert_model_units(const ModelHeader& header, ModelState& model);

}  // namespace kaldor
