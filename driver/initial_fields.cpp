#include "driver/initial_fields.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "driver/errors.h"

namespace kaldor {

namespace {

// Whole numbers beyond this are far outside the grid; holding them here keeps the
// conversion to an integer defined whatever the model holds.
constexpr float INDEX_LIMIT = 1.0e9F;

// The whole number nearest to v, halves away from zero.
std::int32_t nearest(float v) {
  if (!(std::fabs(v) < INDEX_LIMIT)) return v > 0.0F ? 1000000000 : -1000000000;
  return static_cast<std::int32_t>(std::lround(v));
}

// v with its fraction dropped (toward zero).
std::int32_t whole_part(float v) {
  if (!(std::fabs(v) < INDEX_LIMIT)) return v > 0.0F ? 1000000000 : -1000000000;
  return static_cast<std::int32_t>(v);
}

bool on_grid(std::int32_t index) {
  return index >= 1 && index <= GRID_NODES;
}

// Loop bounds held to the grid. For a model that check_model accepts they are the bounds
// themselves; for any other they keep the set-up inside the grid and its loops short.
std::int32_t grid_first(std::int32_t first) {
  return first < 1 ? 1 : first;
}
std::int32_t grid_last(std::int32_t last) {
  return last > GRID_NODES ? GRID_NODES : last;
}

std::string km(float cm) {
  const double value = static_cast<double>(cm / CM_PER_KM);
  char text[48];
  std::snprintf(text, sizeof text, std::fabs(value) < 1.0e6 ? "%.3f km" : "%.4g km", value);
  return text;
}

std::string number(float value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return text;
}

// ---- Kind 0, the polygon body: corner 3 the shallowest, 1 the deepest, 2 left, 4 right.

struct Span {
  std::int32_t first;
  std::int32_t last;
};

Span body_rows(const ModelState& m) {
  return {nearest(m.corner_z(3) / m.dz + 1.0F), nearest(m.corner_z(1) / m.dz + 1.0F)};
}

// The columns of the body's nodes in the row at depth z.
Span body_columns(const ModelState& m, float z) {
  const Array1<float, 4>& cx = m.corner_x;
  const Array1<float, 4>& cz = m.corner_z;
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
  return {nearest(x_left / m.dx) + 1, nearest(x_right / m.dx) + 1};
}

float row_depth_of(const ModelState& m, std::int32_t j) {
  return static_cast<float>(j - 1) * m.dz;
}

// ---- Kind 1, the fault from fault_depth_left at the left edge to fault_depth_right at the
// right edge; everything on or below it moves down by `shift` rows.

std::int32_t fault_shift(const ModelState& m) {
  const float angle = std::atan2(m.fault_depth_left - m.fault_depth_right, m.section_width);
  std::int32_t shift = nearest(std::sin(angle) * m.fault_offset / m.dz);
  const std::int32_t limit = whole_part(m.fault_depth_right / m.dz);
  if (limit < shift) shift = limit;
  return shift;
}

std::int32_t fault_row(const ModelState& m, std::int32_t i) {
  return nearest((m.fault_depth_left - static_cast<float>(i - 1) * m.dx / m.section_width *
                                           (m.fault_depth_left - m.fault_depth_right)) /
                 m.dz) +
         1;
}

// ---- Kind 2, the raised-isotherm zone centred on column 16.

std::int32_t zone_reach(const ModelState& m) {
  return nearest((m.zone_width / 2.0F + m.flank_width) / m.dx);
}

std::int32_t flank_steps(const ModelState& m) {
  return nearest(m.flank_width / m.dx);
}

void apply_body(ModelState& m) {
  const Span rows = body_rows(m);
  for (std::int32_t j = grid_first(rows.first); j <= grid_last(rows.last); ++j) {
    const Span cols = body_columns(m, m.row_depth(j));
    for (std::int32_t i = grid_first(cols.first); i <= grid_last(cols.last); ++i) {
      m.temperature(i, j) = m.body_temperature;
      m.conductivity(i, j) = m.body_conductivity;
      m.capacity_a(i, j) = m.body_capacity_a;
      m.capacity_b(i, j) = m.body_capacity_b;
    }
  }
}

// Every node on or below the fault takes the properties that the layered section had
// `shift` rows higher, so the layers below the fault keep their order and thickness and
// are only moved down. The temperature is the initial linear profile of that higher row.
void apply_fault(ModelState& m) {
  const std::int32_t shift = fault_shift(m);
  const Field layered_conductivity = m.conductivity;
  const Field layered_capacity_a = m.capacity_a;
  const Field layered_capacity_b = m.capacity_b;
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    for (std::int32_t j = grid_first(fault_row(m, i)); j <= GRID_NODES; ++j) {
      const std::int32_t source = j - shift;
      if (!on_grid(source)) continue;  // only in a model that check_model refuses
      m.temperature(i, j) = m.row_depth(source) * m.base_temperature / m.section_depth;
      m.conductivity(i, j) = layered_conductivity(i, source);
      m.capacity_a(i, j) = layered_capacity_a(i, source);
      m.capacity_b(i, j) = layered_capacity_b(i, source);
    }
  }
}

// Only the temperature changes. Each flank column reaches the base temperature at its own
// row, rising linearly from the outer edge; the flat top reaches it at top_row. With no
// flank the flat top alone is raised, over columns outer_col .. 32 - outer_col.
void apply_raised_zone(ModelState& m) {
  const std::int32_t top_row = nearest((1.0F - m.raise_fraction) * 30.0F) + 1;
  const std::int32_t outer_col = 16 - zone_reach(m);

  // 1. The flanks, from the outer edge inwards.
  std::int32_t first_col = outer_col;
  std::int32_t last_col = 32 - outer_col;
  if (m.flank_width != 0.0F) {
    const std::int32_t n = flank_steps(m);
    // col_b = 32 - col_a lies on the grid exactly when col_a does; other steps write nothing.
    const std::int32_t s_first = 1 - outer_col > 0 ? 1 - outer_col : 0;
    const std::int32_t s_last = GRID_NODES - outer_col < n ? GRID_NODES - outer_col : n;
    for (std::int32_t s = s_first; s <= s_last; ++s) {
      const std::int32_t col_a = outer_col + s;
      const std::int32_t col_b = 32 - col_a;
      const std::int32_t flank_row = 30 - nearest(static_cast<float>(s) / (m.flank_width / m.dx) *
                                                  m.raise_fraction * m.section_depth / m.dz);
      for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
        const float t = j < flank_row ? static_cast<float>(j - 1) * m.base_temperature /
                                            static_cast<float>(flank_row)
                                      : m.base_temperature;
        m.temperature(col_a, j) = t;
        m.temperature(col_b, j) = t;
      }
    }
    // The flat top starts at the innermost flank column (step n).
    if (n >= 0) {
      first_col = outer_col + n;
      last_col = 32 - first_col;
    }
  }

  // 2. The flat top, overwriting the innermost flank columns.
  for (std::int32_t i = grid_first(first_col); i <= grid_last(last_col); ++i) {
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      m.temperature(i, j) =
          j < top_row ? static_cast<float>(j - 1) * m.base_temperature / static_cast<float>(top_row)
                      : m.base_temperature;
    }
  }
}

bool same_material(const ModelState& m, std::int32_t i, std::int32_t j1, std::int32_t j2) {
  return m.conductivity(i, j1) == m.conductivity(i, j2) &&
         m.capacity_a(i, j1) == m.capacity_a(i, j2) && m.capacity_b(i, j1) == m.capacity_b(i, j2);
}

void check_body(const ModelState& m) {
  const Span rows = body_rows(m);
  if (rows.first > rows.last) return;  // no body row at all
  if (!on_grid(rows.first)) {
    throw KaldorError("the body's shallowest corner (corner 3) at depth " + km(m.corner_z(3)) +
                      " lies in row " + std::to_string(rows.first) +
                      ", outside the section's rows 1..31");
  }
  if (!on_grid(rows.last)) {
    throw KaldorError("the body's deepest corner (corner 1) at depth " + km(m.corner_z(1)) +
                      " lies in row " + std::to_string(rows.last) +
                      ", outside the section's rows 1..31");
  }
  for (std::int32_t j = rows.first; j <= rows.last; ++j) {
    const float z = row_depth_of(m, j);
    const Span cols = body_columns(m, z);
    if (cols.first > cols.last) continue;  // an empty row sets no node
    const std::int32_t outside = on_grid(cols.first) ? cols.last : cols.first;
    if (!on_grid(cols.first) || !on_grid(cols.last)) {
      throw KaldorError("the body reaches outside the section at depth " + km(z) + " (row " +
                        std::to_string(j) + "): its " + (outside == cols.first ? "left" : "right") +
                        " edge lies in column " + std::to_string(outside) +
                        ", outside columns 1..31");
    }
  }
}

void check_fault(const ModelState& m) {
  if (m.fault_depth_left < m.fault_depth_right) {
    throw KaldorError("the fault is deeper at the right edge (" + km(m.fault_depth_right) +
                      ") than at the left edge (" + km(m.fault_depth_left) +
                      "); it must rise toward the right or be level");
  }
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    const std::int32_t row = fault_row(m, i);
    if (!on_grid(row)) {
      const float depth = i == 1 ? m.fault_depth_left : m.fault_depth_right;
      throw KaldorError(std::string("the fault at the ") + (i == 1 ? "left" : "right") +
                        " edge, depth " + km(depth) + ", lies in row " + std::to_string(row) +
                        ", outside the section's rows 1..31");
    }
  }
  const std::int32_t shift = fault_shift(m);
  if (shift < 0) {
    throw KaldorError("the fault offset of " + km(m.fault_offset) + " moves the section up by " +
                      std::to_string(-shift) +
                      " rows, which would take rows from below the section's base");
  }
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    if (fault_row(m, i) - shift < 1) {
      throw KaldorError("the fault offset of " + km(m.fault_offset) + " moves the section by " +
                        std::to_string(shift) + " rows, more than lie above the fault in column " +
                        std::to_string(i));
    }
  }
}

void check_raised_zone(const ModelState& m) {
  const std::int32_t reach = zone_reach(m);
  if (reach > 15) {
    throw KaldorError("the raised zone, " + km(m.zone_width) + " wide with flanks of " +
                      km(m.flank_width) + ", reaches " + std::to_string(reach) +
                      " columns from the centre; the section has 15 on each side");
  }
  if (m.flank_width == 0.0F) return;
  const std::int32_t outer_col = 16 - reach;
  const std::int32_t n = flank_steps(m);
  for (std::int32_t s = 0; s <= n; ++s) {
    const std::int32_t col_a = outer_col + s;
    const std::int32_t col_b = 32 - col_a;
    if (!on_grid(col_a) || !on_grid(col_b)) {
      throw KaldorError("the raised zone's flank of " + km(m.flank_width) + " reaches column " +
                        std::to_string(on_grid(col_a) ? col_b : col_a) + ", outside columns 1..31");
    }
  }
}

}  // namespace

void check_model(const ModelState& model) {
  if (model.layer_count < 1 || model.layer_count > MAX_LAYERS) {
    throw KaldorError("the model has " + std::to_string(model.layer_count) +
                      " layers; it must have 1 to " + std::to_string(MAX_LAYERS));
  }
  if (!(model.section_depth > 0.0F) || !std::isfinite(model.section_depth)) {
    throw KaldorError("the section depth is " + km(model.section_depth) +
                      "; it must be a positive length");
  }
  if (!(model.section_width > 0.0F) || !std::isfinite(model.section_width)) {
    throw KaldorError("the section width is " + km(model.section_width) +
                      "; it must be a positive length");
  }
  if (model.viscosity == 0.0F && model.permeability != 0.0F) {
    throw KaldorError("the viscosity is 0 while the permeability is " +
                      number(model.permeability / 1e-11F, 2) +
                      " (units of 1e-11 cm^2); a fluid that flows needs a viscosity");
  }
  switch (model.anomaly_kind) {
    case 0:
      check_body(model);
      break;
    case 1:
      check_fault(model);
      break;
    case 2:
      check_raised_zone(model);
      break;
    default:
      break;
  }
}

void build_initial_fields(ModelState& model) {
  ModelState& m = model;

  // 1. Row depths.
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) m.row_depth(j) = row_depth_of(m, j);

  // 2. Layer properties, row by row. A row whose depth equals a layer's base belongs to the
  // layer below; each later layer takes at least one row.
  Array1<std::int32_t, MAX_LAYERS> base_row;
  const std::int32_t layers = m.layer_count > MAX_LAYERS ? MAX_LAYERS : m.layer_count;
  for (std::int32_t k = 1; k <= layers; ++k) base_row(k) = nearest(m.layer_base_depth(k) / m.dz);
  std::int32_t layer = 1;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    if (base_row(layer) < j && layer < layers) ++layer;
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      m.conductivity(i, j) = m.layer_conductivity(layer);
      m.capacity_a(i, j) = m.layer_capacity_a(layer);
      m.capacity_b(i, j) = m.layer_capacity_b(layer);
    }
  }

  // 3. Temperature growing linearly from 0 at the surface to the base temperature.
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      m.temperature(i, j) = m.row_depth(j) / m.section_depth * m.base_temperature;
    }
  }

  // 4. The anomaly of the model's kind; other kinds have none.
  switch (m.anomaly_kind) {
    case 0:
      apply_body(m);
      break;
    case 1:
      apply_fault(m);
      break;
    case 2:
      apply_raised_zone(m);
      break;
    default:
      break;
  }

  // 5. Property interfaces: for each column the rows, top down, where the material changes.
  m.interface_rows.fill(0);
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    std::int32_t entry = 1;
    for (std::int32_t j = 2; j <= GRID_NODES; ++j) {
      if (!same_material(m, i, j - 1, j)) {
        m.interface_rows(i, entry) = j;
        ++entry;
      }
    }
  }

  // 6. No flow yet.
  m.stream_function.fill(0.0F);
}

}  // namespace kaldor
