// The fault from fault_depth_left at the left edge to fault_depth_right at the right edge:
// everything on or below it moves down by `shift` rows.
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/whole_numbers.h"
#include "model/anomaly_setup.h"

namespace kaldor {

namespace {

// Rows moved: the vertical part of the offset along a fault at its angle, in whole rows,
// and never more rows than lie above the fault at the right edge.
std::int32_t fault_shift(const Section& s, const Fault& f) {
  const float angle = std::atan2(f.fault_depth_left - f.fault_depth_right, s.section_width);
  std::int32_t shift = nearest_index(std::sin(angle) * f.fault_offset / s.dz);
  const std::int32_t limit = whole_part_index(f.fault_depth_right / s.dz);
  if (limit < shift) shift = limit;
  return shift;
}

// The row of the fault in column i.
std::int32_t fault_row(const Section& s, const Fault& f, std::int32_t i) {
  return nearest_index((f.fault_depth_left - static_cast<float>(i - 1) * s.dx / s.section_width *
                                                 (f.fault_depth_left - f.fault_depth_right)) /
                       s.dz) +
         1;
}

}  // namespace

// Every node on or below the fault takes the properties that the layered section had
// `shift` rows higher, so the layers below the fault keep their order and thickness and
// are only moved down. The temperature is the initial linear profile of that higher row.
void apply_fault(const Section& section, const Fault& fault, Fields& fields,
                 NodeProperties& properties) {
  const std::int32_t shift = fault_shift(section, fault);
  const NodeProperties layered = properties;
  for (std::int32_t i = 1; i <= section.nx; ++i) {
    for (std::int32_t j = grid_first(fault_row(section, fault, i)); j <= section.nz; ++j) {
      const std::int32_t source = j - shift;
      if (!on_grid(source, section.nz)) continue;  // only in a model that check_model refuses
      fields.temperature(i, j) =
          section.row_depth(source) * section.base_temperature / section.section_depth;
      properties.conductivity(i, j) = layered.conductivity(i, source);
      properties.capacity_a(i, j) = layered.capacity_a(i, source);
      properties.capacity_b(i, j) = layered.capacity_b(i, source);
    }
  }
}

void check_fault(const Section& section, const Fault& fault) {
  if (fault.fault_depth_left < fault.fault_depth_right) {
    throw KaldorError("the fault is deeper at the right edge (" + km_text(fault.fault_depth_right) +
                      ") than at the left edge (" + km_text(fault.fault_depth_left) +
                      "); it must rise toward the right or be level");
  }
  for (std::int32_t i = 1; i <= section.nx; ++i) {
    const std::int32_t row = fault_row(section, fault, i);
    if (!on_grid(row, section.nz)) {
      const float depth = i == 1 ? fault.fault_depth_left : fault.fault_depth_right;
      throw KaldorError(std::string("the fault at the ") + (i == 1 ? "left" : "right") +
                        " edge, depth " + km_text(depth) + ", lies in row " + std::to_string(row) +
                        ", outside the section's rows 1.." + std::to_string(section.nz));
    }
  }
  const std::int32_t shift = fault_shift(section, fault);
  if (shift < 0) {
    throw KaldorError("the fault offset of " + km_text(fault.fault_offset) +
                      " moves the section up by " + std::to_string(-shift) +
                      " rows, which would take rows from below the section's base");
  }
  for (std::int32_t i = 1; i <= section.nx; ++i) {
    if (fault_row(section, fault, i) - shift < 1) {
      throw KaldorError("the fault offset of " + km_text(fault.fault_offset) +
                        " moves the section by " + std::to_string(shift) +
                        " rows, more than lie above the fault in column " + std::to_string(i));
    }
  }
}

}  // namespace kaldor
