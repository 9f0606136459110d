// Stream function of the pore fluid from the current temperature field, by successive
// over-relaxation of  d2psi/dx2 + d2psi/dz2 = S,  S = -(k g beta / mu) dT/dx.
#pragma once

#include <cstdint>

#include "solver/model_state.h"

namespace kaldor {

constexpr float RELAX_FACTOR = 1.6F;
constexpr float FLOW_TOLERANCE = 0.00001F;
constexpr std::int32_t MAX_SWEEPS = 200;
constexpr float GRAVITY = 980.0F;
constexpr float BUOYANCY_COEFF = 0.0008F;

// R(i, j) = (A(i + 1, j) - A(i - 1, j)) / h / 2 at the interior nodes; edges untouched.
void difference_across(const Field& source, Field& result, float h);

// Relaxes stream_function in place. Returns the number of sweeps made (0 when the
// section is impermeable); a solve that does not converge delivers its last iterate.
std::int32_t solve_flow(Field& stream_function, const Field& temperature, float permeability,
                        float viscosity, float dx, float dz, std::int32_t open_top);

// Number of solve_flow calls made so far by this process (diagnostics and tests).
std::int64_t flow_solve_calls();

}  // namespace kaldor
