/*
 * Gathers the notes of one run. The constructor may raise a long-sub-step note and a
 * lateral-contrast note, both for interval 0. after_interval may raise a cell Peclet note and a
 * temperature-bounds note, each at most once per run. The temperature bounds and the sub-step
 * slowdown are worked out once, from the model as it stands when RunNotes is built. after_interval
 * returns only the notes it raised and appends them to the full list.
 */
#include "runs/run_notes.h"

#include <algorithm>

#include "model/physical_constants.h"
#include "model/run_warnings.h"

namespace kaldor {

RunNotes::RunNotes(const ModelState& model)
    : bounds_(temperature_bounds(model)),
      slowdown_(substep_slowdown(model.properties, model.section, model.run.time_step)) {
  const float slowdown = slowdown_;
  // Alternating directions leave no neighbour late: there is no slowdown to note.
  const bool lagging = model.options.horizontal == HorizontalRule::classic;
  // The long-sub-step note is looked for only under the classic horizontal rule. Its values are
  // the slowdown, the sub-step length in years and the number of sub-steps needed.
  if (auto text = lagging ? substep_note(slowdown, model.run) : std::nullopt) {
    const double needed = substeps_needed(slowdown, model.run);
    notes_.push_back({"long_substeps",
                      0,
                      {{"slowdown", slowdown},
                       {"substep_years", model.run.time_step / SECONDS_PER_YEAR_RUN},
                       {"substeps_needed", needed}},
                      std::move(*text)});
  }
  if (auto text = lateral_contrast_note(model)) {
    // This flag is kept so a later temperature-bounds note can name the lateral contrast as its
    // cause.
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
  // Once a Peclet note has been raised, later intervals are not checked for it again.
  if (!peclet_noted_) {
    if (auto text = peclet_note(k, row.peclet)) {
      peclet_noted_ = true;
      raised.push_back({"cell_peclet", k, {{"peclet", row.peclet}}, std::move(*text)});
    }
  }
  // Only the first interval with a positive excursion raises the bounds note.
  if (!bounds_noted_ && row.excursion > 0.0F) {
    bounds_noted_ = true;
    // The node furthest beyond the bounds.
    std::int32_t column = 1;
    std::int32_t node_row = 1;
    float worst = 0.0F;
    for (std::int32_t j = 1; j <= fields.temperature.nz(); ++j) {
      for (std::int32_t i = 1; i <= fields.temperature.nx(); ++i) {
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
    // These Peclet numbers come from the fields at the interval's end, split into across and down.
    const auto [across, down] = cell_peclet_by_direction(
        fields.stream_function, model.section, model.fluid, model.properties.conductivity);
    std::string cause;
    // The causes are tried in order: a flow whose Peclet number passes 2 in either direction, then
    // long sub-steps, then a lateral rock contrast, and otherwise none of these.
    if (std::max(across, down) > 2.0F) {
      cause =
          "the fluid carries heat across a cell faster than conduction smooths it out (cell "
          "Peclet number " +
          note_number("%.1f", across) + " across and " + note_number("%.1f", down) +
          " downwards; centred differences are free of wiggles up to 2), so they over- and "
          "undershoot: a smaller permeability cures it, more sub-steps do not.";
    } else if (slowdown_ > SLOWDOWN_LIMIT) {
      cause = "the sub-steps are long (they slow changes by a factor of " +
              note_number("%.2f", slowdown_) + "): more sub-steps per interval cure it.";
    } else if (lateral_contrast_) {
      cause =
          "the classic contact rule does not conserve heat where the rock changes across "
          "a column: the conserving rule (contact_rule = 1) cures it.";
    } else {
      cause = "neither the flow (cell Peclet number " +
              note_number("%.1f", std::max(across, down)) +
              ") nor the sub-steps explain it; more sub-steps and a smaller permeability are "
              "the cures to try.";
    }
    const Section& section = model.section;
    std::string text =
        "temperatures left their physical bounds in interval " + std::to_string(k) + ": " +
        note_number("%.2f", t) + " C at " +
        note_number("%.3g", static_cast<double>(node_x_km(section, column))) + " km across, " +
        note_number("%.3g", static_cast<double>(node_depth_km(section, node_row))) +
        " km deep (node " + std::to_string(column) + ", " + std::to_string(node_row) +
        "), beyond the " + note_number("%.2f", bounds_.crossed(t)) +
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
  // New notes join the full list in the order raised: the Peclet note before the bounds note.
  notes_.insert(notes_.end(), raised.begin(), raised.end());
  return raised;
}

}  // namespace kaldor
