/*
 * Refuses a model in converted units before a run starts, throwing a KaldorError at the first
 * check that fails. The checks run in order: layer count, section depth and width, viscosity
 * against permeability, then the anomaly kind's own check. km_text formats cm as km for these
 * messages and for the anomaly checks.
 */
#include "model/model_check.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/errors.h"
#include "core/units.h"
#include "model/anomaly_setup.h"

namespace kaldor {

namespace {

std::string number(float value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return text;
}

}  // namespace

std::string km_text(float cm) {
  const double value = static_cast<double>(cm / CM_PER_KM);
  char text[48];
  // Below a million km the value gets three decimals; larger values, infinity and NaN switch to
  // %.4g, which keeps the text short enough for the 48-character buffer.
  std::snprintf(text, sizeof text, std::fabs(value) < 1.0e6 ? "%.3f km" : "%.4g km", value);
  return text;
}

void check_model(const ModelState& model) {
  const Section& section = model.section;
  // 1. The layer table.
  if (model.layers.layer_count < 1 || model.layers.layer_count > MAX_LAYERS) {
    throw KaldorError("the model has " + std::to_string(model.layers.layer_count) +
                      " layers; it must have 1 to " + std::to_string(MAX_LAYERS));
  }
  // 2. The size of the section.
  if (!(section.section_depth > 0.0F) || !std::isfinite(section.section_depth)) {
    throw KaldorError("the section depth is " + km_text(section.section_depth) +
                      "; it must be a positive length");
  }
  if (!(section.section_width > 0.0F) || !std::isfinite(section.section_width)) {
    throw KaldorError("the section width is " + km_text(section.section_width) +
                      "; it must be a positive length");
  }
  // 3. A fluid that flows.
  if (model.fluid.viscosity == 0.0F && section.permeability != 0.0F) {
    throw KaldorError("the viscosity is 0 while the permeability is " +
                      number(section.permeability / 1e-11F, 2) +
                      " (units of 1e-11 cm^2); a fluid that flows needs a viscosity");
  }
  // 4. The anomaly, on the grid.
  switch (model.anomaly.anomaly_kind) {
    case AnomalyKind::body:
      check_body(section, model.anomaly.body);
      break;
    case AnomalyKind::fault:
      check_fault(section, model.anomaly.fault);
      break;
    case AnomalyKind::raised_zone:
      check_raised_zone(section, model.anomaly.zone);
      break;
    case AnomalyKind::none:
      break;
  }
}

}  // namespace kaldor
