// The length and divisions of a run.
#pragma once

#include <cstdint>

namespace kaldor {

struct RunControl {
  float total_time = 0.0F;  // years, as typed
  std::int32_t interval_count = 0;
  std::int32_t substep_count = 0;  // time sub-steps per recorded interval
  float time_step = 0.0F;          // seconds
};

}  // namespace kaldor
