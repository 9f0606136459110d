// What the exporter derives from one interval's fields: the fluid's velocity at every node
// and the row of the run summary.
#pragma once

#include <array>
#include <cstdint>

#include "core/grid.h"
#include "model/fields.h"
#include "model/model_state.h"
#include "model/quantities.h"
#include "model/surface_heat_flow.h"
#include "model/temperature_bounds.h"

namespace kaldor {

// The fluid's velocity at every node, cm per year of 31,558,000 seconds (the velocity
// page's year): across the section (to the right) and upwards. The velocity page's central
// differences of the stream function at interior nodes, one-sided ones on the edges.
struct NodeVelocities {
  Field across;
  Field up;
};

NodeVelocities node_velocities(const Field& stream_function, const Section& section);

// Where node (i, j) lies, km: across from the left edge, and below the surface. Worked out
// from the section's size in km so that whole-km positions come out whole.
float node_x_km(const Section& section, std::int32_t i);
float node_depth_km(const Section& section, std::int32_t j);

// One row of the run summary.
struct IntervalSummary {
  std::int32_t interval = 0;
  float time_years = 0.0F;
  float temperature_min = 0.0F;          // degrees C
  float temperature_max = 0.0F;          // degrees C
  float stream_function_max_abs = 0.0F;  // cm2/s
  float speed_max = 0.0F;                // cm per year, the largest over every node
  float surface_heat_flow_mean = 0.0F;   // HFU, trapezoid rule over the 31 columns
  float nusselt = 0.0F;                  // surface_heat_flow_mean / conductive heat flow
  float rayleigh = 0.0F;                 // the model's, the same on every row
  float peclet = 0.0F;                   // the largest cell Peclet number (model/run_warnings.h)
  float excursion = 0.0F;  // C beyond the physical bounds (model/temperature_bounds.h), or 0
};

// The numbers of a model that every row of its summary shares.
struct SummaryReference {
  SurfaceConduction surface;          // how each column's surface heat flow is read
  float conductive_heat_flow = 0.0F;  // HFU
  float rayleigh = 0.0F;
  Fluid fluid;
  Field conductivity;  // of every node, as the run set it up
  TemperatureBounds bounds;
};

SummaryReference summary_reference(const ModelState& model);

// The mean over the width of the surface heat flow of the 31 columns, HFU: the trapezoid
// rule with the two edge columns weighted by one half.
float mean_surface_heat_flow(const Field& temperature, const SurfaceConduction& reading);
// The same with the classic reading of this surface conductivity (cal/(cm s C)).
float mean_surface_heat_flow(const Field& temperature, const Section& section,
                             float surface_conductivity);

// The row's values in the order of kSummaryQuantities (model/quantities.h).
std::array<float, kSummaryQuantities.size()> summary_values(const IntervalSummary& row);

IntervalSummary summarize_interval(std::int32_t interval, float time_years, const Fields& fields,
                                   const Section& section, const SummaryReference& reference);

}  // namespace kaldor
