// The initial anomaly of a model (converted values): a four-cornered body with its own
// temperature and properties, a fault that moves the section below it down, or a zone of
// raised isotherms standing on the bottom. Only the part of the anomaly's kind is
// meaningful; the body's corners are converted whatever the kind.
#pragma once

#include <cstdint>

#include "core/grid.h"

namespace kaldor {

enum class AnomalyKind { body, fault, raised_zone, none };

// The kind as the model data file gives it: 0 body, 1 fault, 2 raised zone, anything else
// none.
inline AnomalyKind anomaly_kind_from_code(std::int32_t code) {
  switch (code) {
    case 0:
      return AnomalyKind::body;
    case 1:
      return AnomalyKind::fault;
    case 2:
      return AnomalyKind::raised_zone;
    default:
      return AnomalyKind::none;
  }
}

// Corner 1 is the deepest, 2 on the left, 3 the shallowest, 4 on the right.
struct Body {
  Array1<float, 4> corner_x;  // cm from the left edge
  Array1<float, 4> corner_z;  // cm below the surface
  float body_temperature = 0.0F;
  float body_conductivity = 0.0F;
  float body_capacity_a = 0.0F;
  float body_capacity_b = 0.0F;
};

// A straight fault from the left edge to the right edge.
struct Fault {
  float fault_depth_left = 0.0F;   // cm
  float fault_depth_right = 0.0F;  // cm
  float fault_offset = 0.0F;       // cm, displacement along the fault
};

// A trapezoid of base temperature standing on the bottom, centred across the section.
struct RaisedZone {
  float zone_width = 0.0F;      // cm, its flat top
  float flank_width = 0.0F;     // cm, each flank
  float raise_fraction = 0.0F;  // its height as a fraction of the section depth
};

struct Anomaly {
  AnomalyKind anomaly_kind = AnomalyKind::none;
  Body body;
  Fault fault;
  RaisedZone zone;
};

}  // namespace kaldor
