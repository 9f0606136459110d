// The vertical section the model covers: its size, the node spacings of its 31 x 31 grid,
// the temperature at its base, its permeability and whether fluid may cross its top.
//
// Node (i, j) lies at x = (i - 1) dx from the left edge and at depth z = (j - 1) dz.
#pragma once

#include <cstdint>

namespace kaldor {

struct Section {
  float section_depth = 0.0F;     // cm
  float section_width = 0.0F;     // cm
  float dx = 0.0F;                // cm, section_width / 30
  float dz = 0.0F;                // cm, section_depth / 30
  float base_temperature = 0.0F;  // degrees C, at the base of the initial profile
  float permeability = 0.0F;      // cm^2; 0 means no flow at all
  bool open_top = false;          // the flow solve also relaxes the top row

  // The node spacings of the grid that covers the section: a thirtieth of its width and
  // depth.
  void set_spacings() {
    dz = section_depth / 30.0F;
    dx = section_width / 30.0F;
  }

  // Depth of row j below the surface, cm.
  float row_depth(std::int32_t j) const { return static_cast<float>(j - 1) * dz; }
};

}  // namespace kaldor
