// Stream function of the pore fluid from the current temperature field, by successive
// over-relaxation of  d2psi/dx2 + d2psi/dz2 = S,  S = -(k g beta / mu) dT/dx.
#pragma once

#include <cstdint>

#include "model/fields.h"
#include "model/fluid.h"
#include "model/section.h"

namespace kaldor {

constexpr float RELAX_FACTOR = 1.6F;
constexpr float FLOW_TOLERANCE = 0.00001F;
constexpr std::int32_t MAX_SWEEPS = 200;
constexpr float GRAVITY = 980.0F;
constexpr float BUOYANCY_COEFF = 0.0008F;

// Relaxes fields.stream_function in place from fields.temperature; nothing else changes.
// Returns the number of sweeps made (0 when the section is impermeable); a solve that does
// not converge delivers its last iterate.
std::int32_t solve_flow(Fields& fields, const Section& section, const Fluid& fluid);

// Number of solve_flow calls made so far by this process (diagnostics and tests).
std::int64_t flow_solve_calls();

}  // namespace kaldor
