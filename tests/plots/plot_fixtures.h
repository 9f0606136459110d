// Sections and anomalies for the plot tests, given in km.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/anomaly.h"
#include "model/section.h"

namespace kaldor::test {

constexpr float KM = 100000.0F;  // cm

// A section width_km wide and depth_km deep, with its node spacings.
inline Section section_km(float width_km, float depth_km) {
  Section section;
  section.section_width = width_km * KM;
  section.section_depth = depth_km * KM;
  section.set_spacings();
  return section;
}

inline Anomaly fault_anomaly(float left_km, float right_km) {
  Anomaly anomaly;
  anomaly.anomaly_kind = AnomalyKind::fault;
  anomaly.fault.fault_depth_left = left_km * KM;
  anomaly.fault.fault_depth_right = right_km * KM;
  return anomaly;
}

inline Anomaly zone_anomaly(float width_km, float flank_km, float raise) {
  Anomaly anomaly;
  anomaly.anomaly_kind = AnomalyKind::raised_zone;
  anomaly.zone.zone_width = width_km * KM;
  anomaly.zone.flank_width = flank_km * KM;
  anomaly.zone.raise_fraction = raise;
  return anomaly;
}

// Corners 1 to 4 at (x_km[k - 1], z_km[k - 1]).
inline Anomaly body_anomaly(const std::vector<float>& x_km, const std::vector<float>& z_km) {
  Anomaly anomaly;
  anomaly.anomaly_kind = AnomalyKind::body;
  for (std::int32_t k = 1; k <= 4; ++k) {
    anomaly.body.corner_x(k) = x_km[static_cast<std::size_t>(k - 1)] * KM;
    anomaly.body.corner_z(k) = z_km[static_cast<std::size_t>(k - 1)] * KM;
  }
  return anomaly;
}

}  // namespace kaldor::test
