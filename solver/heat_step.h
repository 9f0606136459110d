// One sub-step of the heat equation with conduction and transport by the pore fluid,
//   H dT/dt + F (u dT/dx + w dT/dz) = conduction,  H = capacity_a capacity_b,
//   F = fluid_capacity_a fluid_capacity_b,
// solved column by column: each interior column is implicit in depth, the horizontal
// neighbours enter from the temperature at the start of the sub-step.
#pragma once

#include <memory>

#include "model/anomaly.h"
#include "model/fields.h"
#include "model/fluid.h"
#include "model/section.h"

namespace kaldor {

// The sub-step with its working arrays. set_up, then follow_flow, before the first advance.
class HeatStep {
 public:
  HeatStep();
  ~HeatStep();
  HeatStep(HeatStep&&) noexcept;
  HeatStep& operator=(HeatStep&&) noexcept;

  // Forms the coefficients that stay fixed while the properties, the section, the fluid and
  // the sub-step length (seconds) do. A raised zone (anomaly_kind) holds the base at the base
  // temperature; every other kind keeps the gradient of the initial profile at the base.
  void set_up(const NodeProperties& properties, const Section& section, const Fluid& fluid,
              AnomalyKind anomaly_kind, float time_step);

  // Takes the velocities of this stream function and forms the coefficients that follow them.
  void follow_flow(const Field& stream_function);

  // Advances the temperature by one sub-step. Returns whether every temperature is finite.
  bool advance(Field& temperature);

 private:
  struct Workspace;
  std::unique_ptr<Workspace> ws_;
};

}  // namespace kaldor
