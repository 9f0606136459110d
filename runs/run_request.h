// A run asked for by a program rather than typed at the console: the total time, the
// recorded intervals, the sub-steps and the survey points as plain numbers (20000 years is
// 20000; the console's rules for typed answers do not apply). What the console refuses is
// refused here too, with the same reasons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "formats/model_header.h"
#include "model/model_state.h"

namespace kaldor {

struct SurveyPoint {
  float x_km = 0.0F;  // from the left edge
  float z_km = 0.0F;  // below the surface
};

struct RunRequest {
  double years = 0.0;
  std::int64_t intervals = 0;       // recorded intervals; 0 means one
  std::int64_t substeps = 0;        // sub-steps per interval; 0 asks for the default
  std::vector<SurveyPoint> survey;  // none: no temperature history is recorded
};

// A request a run cannot be made from (a bad total time, count or survey point).
class RunRefused : public KaldorError {
 public:
  explicit RunRefused(const std::string& why) : KaldorError(why) {}
};

// The largest counts the results file and the console's answers hold.
constexpr std::int64_t MAX_INTERVALS = 999;   // the results file's 3-column count
constexpr std::int64_t MAX_SUBSTEPS = 99999;  // the console's 5-digit answer

// The model of header (source names it in errors) with its run control and survey set from
// request. Throws KaldorError for a model that cannot be represented and RunRefused for a
// request that cannot be run.
ModelState prepare_run(const ModelHeader& header, const RunRequest& request,
                       const std::string& source);

}  // namespace kaldor
