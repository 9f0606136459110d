// The vertical section the model covers: its size, the nodes of its grid (31 x 31 unless the
// model asks for others) and their spacings, the temperature at its base, its permeability
// and whether fluid may cross its top.
//
// Node (i, j) lies at x = (i - 1) dx from the left edge and at depth z = (j - 1) dz.
#pragma once

#include <cstdint>

#include "core/grid.h"

namespace kaldor {

struct Section {
  float section_depth = 0.0F;     // cm
  float section_width = 0.0F;     // cm
  std::int32_t nx = GRID_NODES;   // nodes across
  std::int32_t nz = GRID_NODES;   // nodes down
  float dx = 0.0F;                // cm, section_width / (nx - 1)
  float dz = 0.0F;                // cm, section_depth / (nz - 1)
  float base_temperature = 0.0F;  // degrees C, at the base of the initial profile
  float permeability = 0.0F;      // cm^2; 0 means no flow at all
  bool open_top = false;          // the flow solve also relaxes the top row

  // The node spacings of the grid that covers the section: its width and depth over the
  // spaces between nodes (a thirtieth of each on the classic grid).
  void set_spacings() {
    dz = section_depth / static_cast<float>(nz - 1);
    dx = section_width / static_cast<float>(nx - 1);
  }

  // A field of the section's nodes, every value 0.
  template <typename T>
  Grid<T> grid() const {
    return Grid<T>(nx, nz);
  }

  // Depth of row j below the surface, cm.
  float row_depth(std::int32_t j) const { return static_cast<float>(j - 1) * dz; }
};

}  // namespace kaldor
