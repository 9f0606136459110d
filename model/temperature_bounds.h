// The range a run's temperatures can physically span. Without heat sources no temperature
// can leave the range of the boundary and initial temperatures: the surface at 0 C, the
// initial field, and the base (a raised zone holds it at the base temperature; every other
// model keeps the gradient of the initial profile at the base, so heat keeps coming in there
// and the base may warm up to the temperature that gradient carries through each column's
// rock by conduction). Centred differences over- and undershoot when the flow is strong,
// and long sub-steps lag: a temperature outside this range, beyond a small tolerance, is the
// grid's error, never physics.
#pragma once

#include <cstdint>

#include "model/model_state.h"

namespace kaldor {

struct TemperatureBounds {
  float lowest = 0.0F;     // C
  float highest = 0.0F;    // C
  float tolerance = 0.0F;  // C: 1/1000 of the range, at least 0.01 C (the results file's step)

  // How far a range of temperatures reaches beyond the bounds and their tolerance, C; 0
  // within them.
  float excursion(float temperature_min, float temperature_max) const;
  // The bound a temperature lies beyond (lowest or highest), for a message.
  float crossed(float temperature) const { return temperature < lowest ? lowest : highest; }
};

// The bounds of a model set up for its run: its initial fields and node properties built.
TemperatureBounds temperature_bounds(const ModelState& model);

}  // namespace kaldor
