// How each kind of anomaly changes the layered initial fields, and the limits each must keep
// to stay on the grid. One file per kind holds both, with the geometry they share.
#pragma once

#include <cstdint>
#include <string>

#include "core/grid.h"
#include "model/anomaly.h"
#include "model/fields.h"
#include "model/section.h"

namespace kaldor {

// Apply the anomaly to fields that hold the layered properties and the linear profile.
void apply_body(const Section& section, const Body& body, Fields& fields,
                NodeProperties& properties);
void apply_fault(const Section& section, const Fault& fault, Fields& fields,
                 NodeProperties& properties);
void apply_raised_zone(const Section& section, const RaisedZone& zone, Fields& fields);

// Refuse, with a KaldorError that names the fault, an anomaly that reaches outside the grid.
void check_body(const Section& section, const Body& body);
void check_fault(const Section& section, const Fault& fault);
void check_raised_zone(const Section& section, const RaisedZone& zone);

// A length in cm as a message shows it, in km: "2.500 km" (short figures for huge ones).
std::string km_text(float cm);

// Loop bounds held to the grid. For a model that check_model accepts they are the bounds
// themselves; for any other they keep the set-up inside the grid and its loops short.
inline std::int32_t grid_first(std::int32_t first) {
  return first < 1 ? 1 : first;
}
inline std::int32_t grid_last(std::int32_t last, std::int32_t count) {
  return last > count ? count : last;
}

}  // namespace kaldor
