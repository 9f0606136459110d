// Two numbers that say when a run leaves the range in which the solver is accurate, and the
// notes that tell the user so. They change nothing in a run: the console program shows the
// notes on standard error, the exporter writes the Peclet number of every interval, and any
// other front end can show the same texts.
//
// - The sub-step slowdown. A node's horizontal neighbours enter a sub-step with their
//   temperatures from its start, so a change that is the same in neighbouring columns runs
//   slow by the factor 1 + 2 kappa dt / dx^2 (kappa = conductivity / heat capacity per
//   volume). Steady states are not affected; transients are, by that factor.
// - The cell Peclet number. Transport is written with centred differences, which over- and
//   undershoot when the fluid carries heat across a grid cell faster than conduction
//   smooths it out: F u dx / K across and F w dz / K downwards (F the fluid's heat capacity
//   per volume, u and w the Darcy velocities, K the node's conductivity). Centred
//   differences are free of wiggles up to 2; on KALDOR's grid the results stay clean up to
//   about 10, an empirical limit found on the shipped examples.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/grid.h"
#include "model/model_state.h"

namespace kaldor {

// A slowdown above this is noted.
constexpr float SLOWDOWN_LIMIT = 1.1F;
// A cell Peclet number above this is noted.
constexpr float PECLET_LIMIT = 10.0F;

// 1 + 2 kappa dt / dx^2 with the largest kappa of the interior nodes (conductivity over the
// product of the two capacity factors) and the run's time step (seconds). Needs the node
// properties; nodes without a positive heat capacity are left out. 1 when none is left.
float substep_slowdown(const NodeProperties& properties, const Section& section, float time_step);

// The sub-steps per interval that keep the slowdown at SLOWDOWN_LIMIT: the factor less 1
// grows with the sub-step's length, so the present count scaled. Not finite without sub-steps.
double substeps_needed(float slowdown, const RunControl& run);

// The note for a slowdown above SLOWDOWN_LIMIT, naming the factor, the sub-step in years and
// the sub-steps per interval that keep the factor at the limit; nothing otherwise.
std::optional<std::string> substep_note(float slowdown, const RunControl& run);

// The largest cell Peclet number over the interior nodes, where the solver carries heat:
// F max(|u| dx, |w| dz) / K, with the velocities of the stream function's central
// differences (those the solver moves heat with), F the product of the fluid's two capacity
// factors and K the node's conductivity (nodes without a positive one are left out). 0
// without flow.
float cell_peclet_number(const Field& stream_function, const Section& section, const Fluid& fluid,
                         const Field& conductivity);

// The same number in each direction apart: the largest F |u| dx / K across and F |w| dz / K
// downwards. cell_peclet_number is the larger of the two.
struct PecletByDirection {
  float across = 0.0F;
  float down = 0.0F;
};
PecletByDirection cell_peclet_by_direction(const Field& stream_function, const Section& section,
                                           const Fluid& fluid, const Field& conductivity);

// A number as printf writes it with `format` ("%.2f"), for the notes' texts.
std::string note_number(const char* format, double value);

// The note for recorded interval `interval` when its Peclet number is above PECLET_LIMIT,
// naming the interval, the number and the cure; nothing otherwise.
std::optional<std::string> peclet_note(std::int32_t interval, float peclet);

// The largest ratios of conductivity and of heat capacity (each at least 1) between two
// neighbouring nodes of a row: how much the rock changes across a column. 1 and 1 for
// horizontal layers.
struct LateralContrast {
  float conductivity_ratio = 1.0F;
  float capacity_ratio = 1.0F;
  bool any() const { return conductivity_ratio != 1.0F || capacity_ratio != 1.0F; }
};
LateralContrast lateral_contrast(const NodeProperties& properties);

// The note for a model under the classic contact rule whose rock changes across a column
// (a body, or the rock offset by a fault): the classic rule takes each neighbour across with
// its own conductivity over heat capacity, which is exact for layers and wrong beside such a
// contact; the note names the contrast and the option that cures it. Nothing under the
// conserving rule or without a contrast. Needs the node properties.
std::optional<std::string> lateral_contrast_note(const ModelState& model);

// The same two notes for a model set up for its run: the slowdown of its sub-steps, and the
// Peclet number of the stream function it holds after interval `interval`.
std::optional<std::string> substep_note(const ModelState& model);
std::optional<std::string> peclet_note(std::int32_t interval, const ModelState& model);

}  // namespace kaldor
