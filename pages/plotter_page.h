// The pen plotters' pages in HP-GL, 1016 plotter units per inch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_record.h"

namespace kaldor {

// The page as HP-GL for a pen plotter of the given drawable area. The vectors are inches from
// the lower-left corner of the drawable area, already clipped to it.
std::string page_hpgl(const std::vector<Stroke>& vectors, DrawableArea area);

}  // namespace kaldor
