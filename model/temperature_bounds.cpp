#include "model/temperature_bounds.h"

#include <algorithm>

namespace kaldor {

float TemperatureBounds::excursion(float temperature_min, float temperature_max) const {
  const float below = (lowest - tolerance) - temperature_min;
  const float above = temperature_max - (highest + tolerance);
  return std::max({below, above, 0.0F});
}

TemperatureBounds temperature_bounds(const ModelState& model) {
  const Field& initial = model.fields.temperature;
  const Field& k = model.properties.conductivity;
  TemperatureBounds bounds;
  // 1. The surface at 0 C and the initial field.
  bounds.lowest = 0.0F;
  bounds.highest = 0.0F;
  for (std::size_t n = 0; n < initial.count(); ++n) {
    bounds.lowest = std::min(bounds.lowest, initial.data()[n]);
    bounds.highest = std::max(bounds.highest, initial.data()[n]);
  }
  // 2. The base. Held at the base temperature under a raised zone; elsewhere the gradient
  //    base_temperature / depth enters through the bottom node's rock, and the base warms
  //    to at most what that flux carries through the column's rock to the surface:
  //    gradient x K(i, nz) x sum over the rows of dz / K.
  const float base = model.section.base_temperature;
  bounds.lowest = std::min(bounds.lowest, base);
  bounds.highest = std::max(bounds.highest, base);
  if (model.anomaly.anomaly_kind != AnomalyKind::raised_zone) {
    const double gradient = static_cast<double>(base) / model.section.section_depth;
    const std::int32_t nz = k.nz();
    for (std::int32_t i = 1; i <= k.nx(); ++i) {
      double resistance = 0.0;
      bool conducting = true;
      for (std::int32_t j = 1; j < nz; ++j) {
        conducting = conducting && k(i, j) > 0.0F && k(i, j + 1) > 0.0F;
        if (!conducting) break;
        resistance += model.section.dz * (0.5 / k(i, j) + 0.5 / k(i, j + 1));
      }
      if (!conducting) continue;
      const auto steady = static_cast<float>(gradient * k(i, nz) * resistance);
      bounds.lowest = std::min(bounds.lowest, steady);
      bounds.highest = std::max(bounds.highest, steady);
    }
  }
  bounds.tolerance = std::max(0.01F, 0.001F * (bounds.highest - bounds.lowest));
  return bounds;
}

}  // namespace kaldor
