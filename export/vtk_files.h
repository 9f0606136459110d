// The ParaView series of an export: one VTK XML structured grid (.vts) per interval and a
// collection (.pvd) that lists them with their times.
#pragma once

#include <string>
#include <vector>

#include "model/fields.h"
#include "model/interval_quantities.h"
#include "model/section.h"

namespace kaldor {

// The .vts document of one interval: its time in years as the field data `TimeValue`, and
// the 31 x 31 nodes at x = km across from the left edge, y = minus the depth in km (up is
// up), z = 0, with the point arrays `temperature` (degrees C), `stream_function` (cm2/s)
// and `velocity` (across, up, 0; cm per year). Every array carries its units in VTK's
// UNITS_LABEL information key. The grid's first index runs across, its second upwards from
// the bottom row, so that the grid is right-handed; the point arrays are Float32,
// base64-encoded, little-endian.
std::string structured_grid_document(float time_years, const Section& section, const Fields& fields,
                                     const NodeVelocities& velocities);

// One dataset of the collection: its file name (relative to the .pvd) and time in years.
struct SeriesEntry {
  std::string file;
  float time_years = 0.0F;
};

std::string collection_document(const std::vector<SeriesEntry>& entries);

// The shortest decimal text that reads back as exactly `value` ("250", "0.1", "-1.5e-05").
std::string shortest_text(float value);

}  // namespace kaldor
