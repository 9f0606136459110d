#include "formats/admissible_model.h"

#include <cstdint>

#include "core/errors.h"

namespace kaldor {

namespace {

// The two capacity factors of one record: its line in the file, the first column of factor
// A (factor B follows in the next five columns) and what the record describes.
struct CapacityFactors {
  std::int32_t line;
  std::int32_t first_column;
  std::string owner;  // the record's name in the header's field names: "layer 2", "body", "fluid"
  float a;
  float b;
};

void check(const CapacityFactors& c, const std::string& file_name) {
  if (c.a * c.b != 0.0F) return;
  // The factor at fault, or both when both are 0 or only their product is.
  const bool only_a = c.a == 0.0F && c.b != 0.0F;
  const bool only_b = c.b == 0.0F && c.a != 0.0F;
  const std::int32_t first = only_b ? c.first_column + 5 : c.first_column;
  const std::int32_t last = only_a ? c.first_column + 4 : c.first_column + 9;
  const std::string field = only_a   ? c.owner + " capacity factor A"
                            : only_b ? c.owner + " capacity factor B"
                                     : c.owner + " capacity factors A and B";
  throw PlacedError(
      file_name + ", line " + std::to_string(c.line) + ", columns " + std::to_string(first) + "-" +
          std::to_string(last) + " (" + field + "): the heat " + "capacity of " +
          (c.owner.starts_with("layer") ? "" : "the ") + c.owner +
          ", the product of the two factors, is 0; " +
          (c.owner == "fluid" ? "a permeable section needs a fluid that carries heat"
                              : "the heat equation divides by it, so no run can use it"),
      {file_name, c.line, first, last, ""});
}

}  // namespace

void check_heat_capacities(const ModelHeader& header, const std::string& file_name) {
  // The header's records lie one a line from the top of the file: record 1, the layer
  // count, one line per layer, the fluid, then for a body four corners and its properties.
  const std::int32_t layers = header.layer_count;
  for (std::int32_t k = 1; k <= layers && k <= MAX_LAYERS; ++k) {
    check({2 + k, 13, "layer " + std::to_string(k), header.layer_capacity_a(k),
           header.layer_capacity_b(k)},
          file_name);
  }
  if (header.permeability != 0.0F) {
    check({3 + layers, 1, "fluid", header.fluid_capacity_a, header.fluid_capacity_b}, file_name);
  }
  if (header.anomaly_kind == 0) {
    check({8 + layers, 13, "body", header.body_capacity_a, header.body_capacity_b}, file_name);
  }
}

void check_admissible(const ModelHeader& header, const std::string& file_name) {
  check_heat_capacities(header, file_name);
  check_admissible_values(header, file_name);
}

}  // namespace kaldor
