// Facts of nature and of the calendar that the solver, the pages and the exporter share.
#pragma once

namespace kaldor {

// Gravity, cm/s^2, and the fluid's thermal expansion, 1/degree C: with the permeability and
// the viscosity they set how strongly a horizontal temperature difference drives the flow.
constexpr float GRAVITY = 980.0F;
constexpr float BUOYANCY_COEFF = 0.0008F;

// Time: years in the files and at the prompts, seconds inside the solver. Every conversion
// of a run uses this year.
constexpr float SECONDS_PER_YEAR_RUN = 31560000.0F;

// The velocity plot and the exporter give speeds in cm per year of this slightly shorter year.
constexpr float SECONDS_PER_YEAR_VELOCITY = 31558000.0F;

}  // namespace kaldor
