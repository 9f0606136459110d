// The warnings the page shows beside a run: the console program's own notes
// (model/run_warnings.h), so that the page and the console say the same thing in the same
// words: sub-steps so long that transients run slow, rock that changes across a column under
// the classic contact rule, and a flow too strong for the grid (a cell Peclet number above
// 10). docs/model.md explains each measure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_state.h"

namespace kaldor {

// The notes for model (its node properties built, its run planned) after recorded interval
// `interval` (0 before the first), whose cell Peclet number is `peclet` (the exporter's
// number), each as a sentence starting with a capital letter.
std::vector<std::string> page_run_warnings(const ModelState& model, std::int32_t interval,
                                           float peclet);

}  // namespace kaldor
