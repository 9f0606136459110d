#include "runs/run_notes.h"

#include <cmath>

#include "model/physical_constants.h"
#include "model/run_warnings.h"

namespace kaldor {

RunNotes::RunNotes(const ModelState& model) {
  const float slowdown = substep_slowdown(model.properties, model.section, model.run.time_step);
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
    const LateralContrast contrast = lateral_contrast(model.properties);
    notes_.push_back({"lateral_contrast",
                      0,
                      {{"conductivity_ratio", contrast.conductivity_ratio},
                       {"capacity_ratio", contrast.capacity_ratio}},
                      std::move(*text)});
  }
}

std::optional<RunNote> RunNotes::after_interval(std::int32_t k, float peclet) {
  if (peclet_noted_) return std::nullopt;
  auto text = peclet_note(k, peclet);
  if (!text) return std::nullopt;
  peclet_noted_ = true;
  notes_.push_back({"cell_peclet", k, {{"peclet", peclet}}, std::move(*text)});
  return notes_.back();
}

}  // namespace kaldor
