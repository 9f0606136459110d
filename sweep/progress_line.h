// The progress of a study as one line for a terminal: samples finished of all, how many are
// not ok, the rate of this run and the time left at that rate.
#pragma once

#include <string>

#include "sweep/study.h"

namespace kaldor {

// "120 of 200 samples, 3 not ok, 45.2 samples/s, about 1 min 5 s left" (without a line end).
std::string progress_line(const StudyProgress& progress);

}  // namespace kaldor
