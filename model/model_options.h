// The choices a model makes beyond its rock, fluid and anomaly: how heat crosses a contact
// between two columns of different rock, what the left and right sides of the section do
// with heat, and how the surface heat flow is read from the temperatures. Each has a classic
// choice, the one every model makes unless it asks otherwise, and a sound one.
//
// - Contact rule. Classic: a node takes each horizontal neighbour with that neighbour's own
//   conductivity over heat capacity, so heat moves down the gradient of K T / H rather than
//   T, and with unequal heat capacities the sum of H T is not kept. Exact for horizontal
//   layers; 20-40 % off beside a body or a fault whose rock differs from its neighbour's.
//   Conserving: one conductance per face between two columns (the harmonic mean of the two
//   nodes' conductivities, per half of a node's cell where the cell straddles a layer
//   contact), and transport divided by the node's own heat capacity.
// - Sides. Classic: the edge columns are extrapolated from the two nearest interior columns,
//   which lets heat through. Insulated: no heat crosses either side; the edge columns are
//   solved like the interior with their outer neighbour mirrored.
// - Horizontal time stepping. Classic: a node's neighbours across enter each sub-step with
//   their values from its start, so every change across lags by 1 + 2 kappa dt / dx^2, a
//   factor that grows with the square of the grid's refinement. Implicit: each sub-step is
//   two half steps, the first implicit down the columns with the terms across from its
//   start, the second implicit along the rows with the terms down from the first half
//   (alternating directions), so neither direction lags.
// - Surface heat flow. Classic: a one-sided difference of the three rows below the surface,
//   which crosses a contact when the top layer is thinner than three rows. Contact-aware:
//   the same difference where rows 1 to 4 are one rock, else the flux through the face
//   between rows 1 and 2, K T(i,2) / dz.
//
// The model data file holds them as codes (0 or blank the classic choice, 1 the other) in
// columns 35-37, 38-40, 41-43 and (after the grid's node counts) 52-54 of its first record.
#pragma once

#include <cstdint>

namespace kaldor {

enum class ContactRule { classic, conserving };
enum class SideRule { classic, insulated };
enum class HeatFlowRule { classic, contact_aware };
enum class HorizontalRule { classic, implicit };

struct ModelOptions {
  ContactRule contact = ContactRule::classic;
  SideRule sides = SideRule::classic;
  HeatFlowRule heat_flow = HeatFlowRule::classic;
  HorizontalRule horizontal = HorizontalRule::classic;

  bool classic() const {
    return contact == ContactRule::classic && sides == SideRule::classic &&
           heat_flow == HeatFlowRule::classic && horizontal == HorizontalRule::classic;
  }
  bool operator==(const ModelOptions&) const = default;
};

// The codes of the model data file: 0 the classic choice, 1 the sound one.
inline ContactRule contact_rule_from_code(std::int32_t code) {
  return code == 1 ? ContactRule::conserving : ContactRule::classic;
}
inline SideRule side_rule_from_code(std::int32_t code) {
  return code == 1 ? SideRule::insulated : SideRule::classic;
}
inline HeatFlowRule heat_flow_rule_from_code(std::int32_t code) {
  return code == 1 ? HeatFlowRule::contact_aware : HeatFlowRule::classic;
}
inline HorizontalRule horizontal_rule_from_code(std::int32_t code) {
  return code == 1 ? HorizontalRule::implicit : HorizontalRule::classic;
}

}  // namespace kaldor
