// The raised-isotherm zone centred on column 16: only the temperature changes. Each flank
// column reaches the base temperature at its own row, rising linearly from the outer edge;
// the flat top reaches it at top_row. With no flank the flat top alone is raised, over
// columns outer_col .. 32 - outer_col.
#include <string>

#include "core/errors.h"
#include "core/whole_numbers.h"
#include "model/anomaly_setup.h"

namespace kaldor {

namespace {

// Columns from the centre to the zone's outer edge.
std::int32_t zone_reach(const Section& s, const RaisedZone& z) {
  return nearest_index((z.zone_width / 2.0F + z.flank_width) / s.dx);
}

// Columns one flank spans.
std::int32_t flank_steps(const Section& s, const RaisedZone& z) {
  return nearest_index(z.flank_width / s.dx);
}

}  // namespace

void apply_raised_zone(const Section& section, const RaisedZone& zone, Fields& fields) {
  Field& t = fields.temperature;
  const float base = section.base_temperature;
  // The zone is centred on the middle column; mirror columns add up to nx + 1.
  const std::int32_t mirror = section.nx + 1;
  const std::int32_t last_space = section.nz - 1;
  const std::int32_t top_row =
      nearest_index((1.0F - zone.raise_fraction) * static_cast<float>(last_space)) + 1;
  const std::int32_t outer_col = mirror / 2 - zone_reach(section, zone);

  // 1. The flanks, from the outer edge inwards.
  std::int32_t first_col = outer_col;
  std::int32_t last_col = mirror - outer_col;
  if (zone.flank_width != 0.0F) {
    const std::int32_t n = flank_steps(section, zone);
    // col_b = mirror - col_a lies on the grid exactly when col_a does; other steps write nothing.
    const std::int32_t s_first = 1 - outer_col > 0 ? 1 - outer_col : 0;
    const std::int32_t s_last = section.nx - outer_col < n ? section.nx - outer_col : n;
    for (std::int32_t s = s_first; s <= s_last; ++s) {
      const std::int32_t col_a = outer_col + s;
      const std::int32_t col_b = mirror - col_a;
      const std::int32_t flank_row =
          last_space - nearest_index(static_cast<float>(s) / (zone.flank_width / section.dx) *
                                     zone.raise_fraction * section.section_depth / section.dz);
      for (std::int32_t j = 1; j <= section.nz; ++j) {
        const float value =
            j < flank_row ? static_cast<float>(j - 1) * base / static_cast<float>(flank_row) : base;
        t(col_a, j) = value;
        t(col_b, j) = value;
      }
    }
    // The flat top starts at the innermost flank column (step n).
    if (n >= 0) {
      first_col = outer_col + n;
      last_col = mirror - first_col;
    }
  }

  // 2. The flat top, overwriting the innermost flank columns.
  for (std::int32_t i = grid_first(first_col); i <= grid_last(last_col, section.nx); ++i) {
    for (std::int32_t j = 1; j <= section.nz; ++j) {
      t(i, j) = j < top_row ? static_cast<float>(j - 1) * base / static_cast<float>(top_row) : base;
    }
  }
}

void check_raised_zone(const Section& section, const RaisedZone& zone) {
  const std::int32_t reach = zone_reach(section, zone);
  const std::int32_t half = (section.nx - 1) / 2;  // columns either side of the middle one
  if (reach > half) {
    throw KaldorError("the raised zone, " + km_text(zone.zone_width) + " wide with flanks of " +
                      km_text(zone.flank_width) + ", reaches " + std::to_string(reach) +
                      " columns from the centre; the section has " + std::to_string(half) +
                      " on each side");
  }
  if (zone.flank_width == 0.0F) return;
  const std::int32_t mirror = section.nx + 1;
  const std::int32_t outer_col = mirror / 2 - reach;
  const std::int32_t n = flank_steps(section, zone);
  for (std::int32_t s = 0; s <= n; ++s) {
    const std::int32_t col_a = outer_col + s;
    const std::int32_t col_b = mirror - col_a;
    if (!on_grid(col_a, section.nx) || !on_grid(col_b, section.nx)) {
      throw KaldorError("the raised zone's flank of " + km_text(zone.flank_width) +
                        " reaches column " +
                        std::to_string(on_grid(col_a, section.nx) ? col_b : col_a) +
                        ", outside columns 1.." + std::to_string(section.nx));
    }
  }
}

}  // namespace kaldor
