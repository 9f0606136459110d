// The four-cornered body: its nodes take the body's temperature and properties. Corner 3 is
// the shallowest and corner 1 the deepest; in each row between them the body reaches from
// the line through its left corner (2) to the line through its right corner (4).
#include <string>

#include "core/errors.h"
#include "core/whole_numbers.h"
#include "model/anomaly_setup.h"

namespace kaldor {

namespace {

struct Span {
  std::int32_t first;
  std::int32_t last;
};

// The rows from the shallowest corner to the deepest: nearest(z / dz + 1).
Span body_rows(const Section& s, const Body& b) {
  return {nearest_index(b.corner_z(3) / s.dz + 1.0F), nearest_index(b.corner_z(1) / s.dz + 1.0F)};
}

// The columns of the body's nodes in the row at depth z: the right edge follows corners 3-4
// above corner 4 and 4-1 below it, the left edge 3-2 above corner 2 and 2-1 below it.
// A level edge takes the corner's own x.
Span body_columns(const Section& s, const Body& b, float z) {
  const Array1<float, 4>& cx = b.corner_x;
  const Array1<float, 4>& cz = b.corner_z;
  float x_right = 0.0F;
  if (z < cz(4)) {
    x_right = cz(3) == cz(4) ? cx(4) : (z - cz(3)) * (cx(3) - cx(4)) / (cz(3) - cz(4)) + cx(3);
  } else {
    x_right = cz(1) == cz(4) ? cx(4) : (cz(1) - z) * (cx(4) - cx(1)) / (cz(1) - cz(4)) + cx(1);
  }
  float x_left = 0.0F;
  if (z < cz(2)) {
    x_left = cz(3) == cz(2) ? cx(2) : (z - cz(3)) * (cx(3) - cx(2)) / (cz(3) - cz(2)) + cx(3);
  } else {
    x_left = cz(1) == cz(2) ? cx(2) : (z - cz(1)) * (cx(1) - cx(2)) / (cz(1) - cz(2)) + cx(1);
  }
  return {nearest_index(x_left / s.dx) + 1, nearest_index(x_right / s.dx) + 1};
}

}  // namespace

void apply_body(const Section& section, const Body& body, Fields& fields,
                NodeProperties& properties) {
  const Span rows = body_rows(section, body);
  for (std::int32_t j = grid_first(rows.first); j <= grid_last(rows.last, section.nz); ++j) {
    const Span cols = body_columns(section, body, section.row_depth(j));
    for (std::int32_t i = grid_first(cols.first); i <= grid_last(cols.last, section.nx); ++i) {
      fields.temperature(i, j) = body.body_temperature;
      properties.conductivity(i, j) = body.body_conductivity;
      properties.capacity_a(i, j) = body.body_capacity_a;
      properties.capacity_b(i, j) = body.body_capacity_b;
    }
  }
}

void check_body(const Section& section, const Body& body) {
  const Span rows = body_rows(section, body);
  if (rows.first > rows.last) return;  // no body row at all
  const std::string rows_text = ", outside the section's rows 1.." + std::to_string(section.nz);
  if (!on_grid(rows.first, section.nz)) {
    throw KaldorError("the body's shallowest corner (corner 3) at depth " +
                      km_text(body.corner_z(3)) + " lies in row " + std::to_string(rows.first) +
                      rows_text);
  }
  if (!on_grid(rows.last, section.nz)) {
    throw KaldorError("the body's deepest corner (corner 1) at depth " + km_text(body.corner_z(1)) +
                      " lies in row " + std::to_string(rows.last) + rows_text);
  }
  for (std::int32_t j = rows.first; j <= rows.last; ++j) {
    const float z = section.row_depth(j);
    const Span cols = body_columns(section, body, z);
    if (cols.first > cols.last) continue;  // an empty row sets no node
    const std::int32_t outside = on_grid(cols.first, section.nx) ? cols.last : cols.first;
    if (!on_grid(cols.first, section.nx) || !on_grid(cols.last, section.nx)) {
      throw KaldorError("the body reaches outside the section at depth " + km_text(z) + " (row " +
                        std::to_string(j) + "): its " + (outside == cols.first ? "left" : "right") +
                        " edge lies in column " + std::to_string(outside) +
                        ", outside columns 1.." + std::to_string(section.nx));
    }
  }
}

}  // namespace kaldor
