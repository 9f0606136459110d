// The units the model computes in (cm, g, s, degrees C, cal) and the factor that turns the km
// of the files and the dialogue into cm. The year lengths live with the other physical
// constants in model/physical_constants.h.
#pragma once

namespace kaldor {

// Lengths: km in the files and at the prompts, cm inside the model.
constexpr float CM_PER_KM = 100000.0F;

}  // namespace kaldor
