// The units the model computes in (cm, g, s, degrees C, cal) and the factors that turn the
// km and years of the files and the dialogue into them.
#pragma once

namespace kaldor {

// Lengths: km in the files and at the prompts, cm inside the model.
constexpr float CM_PER_KM = 100000.0F;

// Time: years in the files and at the prompts, seconds inside the solver. Every conversion
// of a run uses this year.
constexpr float SECONDS_PER_YEAR_RUN = 31560000.0F;

// The velocity plot writes its speeds in cm per year of this slightly shorter year.
constexpr float SECONDS_PER_YEAR_VELOCITY = 31558000.0F;

}  // namespace kaldor
