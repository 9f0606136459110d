// The heat sub-step of a model that asks for a conserving contact rule or insulated sides
// (the classic model goes through HeatStep). The structure is the classic one: each column
// is an implicit tridiagonal system in depth, the node's own horizontal conduction is
// implicit and its horizontal neighbours enter from the temperature at the start of the
// sub-step, so the sub-step's stability and accuracy notes hold unchanged.
//
// Conserving contact rule, for node (i, j) with neighbours e and w across (H the node's heat
// capacity per volume, F the fluid's, K_e and K_w the conductances of its two faces across):
//
//   H dT/dt + F (u dT/dx + w dT/dz) = K d2T/dz2 + (K_e (T_e - T) + K_w (T_w - T)) / dx^2
//
// A face's conductance is the harmonic mean of its two nodes' conductivities, the one value
// that carries the same flux through a contact as the two half-cells in series; a node whose
// cell straddles a layer contact (an interface row) has an upper half of the rock above and
// a lower half of its own, and its face is the mean of its two half-faces. Seen from either
// side a face has the same conductance, so what leaves one node enters the other. Interface
// rows keep the classic interface rule's vertical conduction and mean heat capacity.
//
// Insulated sides: no heat crosses x = 0 or x = width. The edge columns are solved like the
// interior with the outer neighbour mirrored (T(0, j) = T(2, j)): the flux through the side
// is 0 and the edge node's half cell gets the flux of its one face. The stream function is 0
// on both sides, so the fluid does not cross them; it may slide along them, with the
// vertical velocity of the mirrored (odd) stream function.
#pragma once

#include <memory>

#include "model/anomaly.h"
#include "model/fields.h"
#include "model/fluid.h"
#include "model/model_options.h"
#include "model/section.h"

namespace kaldor {

class ColumnHeatStep {
 public:
  ColumnHeatStep();
  ~ColumnHeatStep();
  ColumnHeatStep(ColumnHeatStep&&) noexcept;
  ColumnHeatStep& operator=(ColumnHeatStep&&) noexcept;

  // Forms what stays fixed while the properties, the section, the fluid, the options and the
  // sub-step length (seconds) do.
  void set_up(const NodeProperties& properties, const Section& section, const Fluid& fluid,
              AnomalyKind anomaly_kind, const ModelOptions& options, float time_step);

  // Takes the velocities of this stream function.
  void follow_flow(const Field& stream_function);

  // Advances the temperature by one sub-step (by the options' horizontal rule). Returns
  // whether every temperature is finite.
  bool advance(Field& temperature);

 private:
  bool advance_alternating(Field& temperature);

  struct Workspace;
  std::unique_ptr<Workspace> ws_;
};

}  // namespace kaldor
