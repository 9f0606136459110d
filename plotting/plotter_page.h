// The pen plotters' pages in HP-GL, 1016 plotter units per inch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plotting/page_record.h"

namespace kaldor {

// The page as HP-GL for pen plotter 20 or 30. The vectors are inches from the lower-left
// corner of the drawable area, already clipped to it.
std::string page_hpgl(const std::vector<Stroke>& vectors, std::int32_t device);

}  // namespace kaldor
