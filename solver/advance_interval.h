// One recorded interval of the time integration: substep_count sub-steps of the heat
// equation with conduction and transport by the pore fluid, solved column by column.
#pragma once

#include <cstdint>

#include "model/anomaly.h"
#include "model/fields.h"
#include "model/fluid.h"
#include "model/run_control.h"
#include "model/section.h"
#include "model/survey.h"

namespace kaldor {

// A permeable section's flow is solved again on every third sub-step.
constexpr std::int32_t FLOW_REFRESH_PERIOD = 3;

// Advances fields.temperature (and, every third sub-step when permeable,
// fields.stream_function) by run.substep_count sub-steps of run.time_step seconds, sampling
// the survey points after each when the survey records its history. A raised zone
// (anomaly_kind) holds the base at the base temperature; every other kind keeps the
// gradient of the initial profile at the base.
//
// Returns 0, or the number of the first sub-step that left a temperature or stream-function
// value that is not finite (the interval then stops there).
// Sample survey.sample_count + k holds the survey temperatures after sub-step k, and
// sample_count grows by the number of sub-steps made: substep_count, or k when the interval
// stops at sub-step k (whose samples are kept). A sample number beyond the record's capacity
// is not written.
std::int32_t advance_interval(Fields& fields, const NodeProperties& properties,
                              const Section& section, const Fluid& fluid, AnomalyKind anomaly_kind,
                              const RunControl& run, Survey& survey);

}  // namespace kaldor
