#include "runs/run_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/flow_velocity.h"
#include "model/physical_constants.h"
#include "model/run_warnings.h"

namespace kaldor {

namespace {

std::string fixed(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The largest cell Peclet numbers across (F |u| dx / K) and downwards (F |w| dz / K).
std::pair<float, float> peclet_by_direction(const ModelState& model, const Field& psi) {
  const Section& section = model.section;
  const float capacity = std::fabs(model.fluid.fluid_capacity_a * model.fluid.fluid_capacity_b);
  float across = 0.0F;
  float down = 0.0F;
  for (std::int32_t j = 2; j < GRID_NODES; ++j) {
    for (std::int32_t i = 2; i < GRID_NODES; ++i) {
      const float k = model.properties.conductivity(i, j);
      if (!(k > 0.0F)) continue;
      across = std::max(
          across, capacity * std::fabs(stream_slope_up(psi, i, j, section.dz)) * section.dx / k);
      down = std::max(
          down, capacity * std::fabs(stream_slope_across(psi, i, j, section.dx)) * section.dz / k);
    }
  }
  return {across, down};
}

}  // namespace

RunNotes::RunNotes(const ModelState& model)
    : bounds_(temperature_bounds(model)),
      slowdown_(substep_slowdown(model.properties, model.section, model.run.time_step)) {
  const float slowdown = slowdown_;
  if (auto text = substep_note(slowdown, model.run)) {
    const double needed = std::ceil(static_cast<double>(model.run.substep_count) *
                                    (slowdown - 1.0) / (static_cast<double>(SLOWDOWN_LIMIT) - 1.0));
    notes_.push_back({"long_substeps",
                      0,
                      {{"slowdown", slowdown},
                       {"substep_years", model.run.time_step / SECONDS_PER_YEAR_RUN},
                       {"substeps_needed", needed}},
                      std::move(*text)});
  }
  if (auto text = lateral_contrast_note(model)) {
    lateral_contrast_ = true;
    const LateralContrast contrast = lateral_contrast(model.properties);
    notes_.push_back({"lateral_contrast",
                      0,
                      {{"conductivity_ratio", contrast.conductivity_ratio},
                       {"capacity_ratio", contrast.capacity_ratio}},
                      std::move(*text)});
  }
}

std::vector<RunNote> RunNotes::after_interval(const IntervalSummary& row, const Fields& fields,
                                              const ModelState& model) {
  std::vector<RunNote> raised;
  const std::int32_t k = row.interval;
  if (!peclet_noted_) {
    if (auto text = peclet_note(k, row.peclet)) {
      peclet_noted_ = true;
      raised.push_back({"cell_peclet", k, {{"peclet", row.peclet}}, std::move(*text)});
    }
  }
  if (!bounds_noted_ && row.excursion > 0.0F) {
    bounds_noted_ = true;
    // The node furthest beyond the bounds.
    std::int32_t column = 1;
    std::int32_t node_row = 1;
    float worst = 0.0F;
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
        const float t = fields.temperature(i, j);
        const float beyond = std::max(bounds_.lowest - t, t - bounds_.highest);
        if (beyond > worst) {
          worst = beyond;
          column = i;
          node_row = j;
        }
      }
    }
    const float t = fields.temperature(column, node_row);
    const auto [across, down] = peclet_by_direction(model, fields.stream_function);
    std::string cause;
    if (std::max(across, down) > 2.0F) {
      cause =
          "the fluid carries heat across a cell faster than conduction smooths it out (cell "
          "Peclet number " +
          fixed("%.1f", across) + " across and " + fixed("%.1f", down) +
          " downwards; centred differences are free of wiggles up to 2), so they over- and "
          "undershoot: a smaller permeability cures it, more sub-steps do not.";
    } else if (slowdown_ > SLOWDOWN_LIMIT) {
      cause = "the sub-steps are long (they slow changes by a factor of " +
              fixed("%.2f", slowdown_) + "): more sub-steps per interval cure it.";
    } else if (lateral_contrast_) {
      cause =
          "the classic contact rule does not conserve heat where the rock changes across "
          "a column: the conserving rule (contact_rule = 1) cures it.";
    } else {
      cause = "neither the flow (cell Peclet number " + fixed("%.1f", std::max(across, down)) +
              ") nor the sub-steps explain it; more sub-steps and a smaller permeability are "
              "the cures to try.";
    }
    const Section& section = model.section;
    std::string text =
        "temperatures left their physical bounds in interval " + std::to_string(k) + ": " +
        fixed("%.2f", t) + " C at " +
        fixed("%.3g", static_cast<double>(node_x_km(section, column))) + " km across, " +
        fixed("%.3g", static_cast<double>(node_depth_km(section, node_row))) + " km deep (node " +
        std::to_string(column) + ", " + std::to_string(node_row) + "), beyond the " +
        fixed("%.2f", bounds_.crossed(t)) +
        " C that the surface, the base and the initial temperatures allow; " + cause;
    raised.push_back({"temperature_bounds",
                      k,
                      {{"column", column},
                       {"row", node_row},
                       {"temperature", t},
                       {"bound", bounds_.crossed(t)},
                       {"tolerance", bounds_.tolerance},
                       {"peclet_across", across},
                       {"peclet_down", down},
                       {"slowdown", slowdown_}},
                      std::move(text)});
  }
  notes_.insert(notes_.end(), raised.begin(), raised.end());
  return raised;
}

}  // namespace kaldor
