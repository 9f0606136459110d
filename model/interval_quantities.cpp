/*
 * Derives what the exporter reports from one interval's fields: each node's velocity in cm per
 * year, node positions in km, and one summary row. summary_reference is computed once per model
 * and gathers the numbers every row shares: the surface reading, the conductive heat flow, the
 * Rayleigh number, the set-up conductivities and the temperature bounds. summarize_interval
 * combines that reference with the interval's temperature and stream function. summary_values then
 * lays the row out in kSummaryQuantities order. Speeds and velocities use the same slope functions
 * as the velocity page.
 */
#include "model/interval_quantities.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/units.h"
#include "model/flow_velocity.h"
#include "model/initial_fields.h"
#include "model/model_numbers.h"
#include "model/physical_constants.h"
#include "model/run_warnings.h"
#include "model/surface_heat_flow.h"

namespace kaldor {

NodeVelocities node_velocities(const Field& stream_function, const Section& section) {
  NodeVelocities v{section.grid<float>(), section.grid<float>()};
  for (std::int32_t j = 1; j <= section.nz; ++j) {
    for (std::int32_t i = 1; i <= section.nx; ++i) {
      // Across at the stream function's slope upwards, upwards at minus its slope across.
      v.across(i, j) =
          SECONDS_PER_YEAR_VELOCITY * stream_slope_up(stream_function, i, j, section.dz);
      // (0 - slope rather than -slope, so that no flow is written as 0, not -0).
      v.up(i, j) = SECONDS_PER_YEAR_VELOCITY *
                   (0.0F - stream_slope_across(stream_function, i, j, section.dx));
    }
  }
  return v;
}

// The width is turned into km before it is scaled, so whole-km positions stay whole: a width of
// 3,000,000 cm with nx 31 puts i = 11 at 10 × 30 / 30 = 10 km; i = 1 gives 0 and i = nx gives the
// full width.
float node_x_km(const Section& section, std::int32_t i) {
  return static_cast<float>(i - 1) * (section.section_width / CM_PER_KM) /
         static_cast<float>(section.nx - 1);
}

float node_depth_km(const Section& section, std::int32_t j) {
  return static_cast<float>(j - 1) * (section.section_depth / CM_PER_KM) /
         static_cast<float>(section.nz - 1);
}

SummaryReference summary_reference(const ModelState& model) {
  SummaryReference reference;
  reference.surface = surface_conduction(model);
  reference.conductive_heat_flow = conductive_heat_flow(model.section, model.layers);
  reference.rayleigh = rayleigh_number(model.section, model.layers, model.fluid);
  // The node conductivities of the run's set-up, for the Peclet number.
  auto set_up = std::make_unique<ModelState>(model);
  build_initial_fields(*set_up);
  reference.fluid = model.fluid;
  reference.conductivity = set_up->properties.conductivity;
  reference.bounds = temperature_bounds(*set_up);
  return reference;
}

float mean_surface_heat_flow(const Field& temperature, const Section& section,
                             float surface_conductivity) {
  return mean_surface_heat_flow(temperature,
                                classic_surface_conduction(section.dz, surface_conductivity));
}

// The trapezoid rule over nx - 1 spacings, with half weight on the edge columns: for nx 3 and
// flows 2, 4, 6 the sum is 1 + 4 + 3 = 8, and the mean is 8 / 2 = 4.
float mean_surface_heat_flow(const Field& temperature, const SurfaceConduction& reading) {
  const std::int32_t nx = temperature.nx();
  float sum = 0.0F;
  for (std::int32_t i = 1; i <= nx; ++i) {
    const float flow = surface_heat_flow(temperature, i, reading);
    sum += (i == 1 || i == nx) ? flow / 2.0F : flow;
  }
  return sum / static_cast<float>(nx - 1);
}

IntervalSummary summarize_interval(std::int32_t interval, float time_years, const Fields& fields,
                                   const Section& section, const SummaryReference& reference) {
  IntervalSummary row;
  row.interval = interval;
  row.time_years = time_years;

  // 1. Temperature range and the largest stream-function value either side of 0.
  const float* t = fields.temperature.data();
  // Scans the field's contiguous storage in one pass; only the values matter here, not the node
  // they came from.
  const auto [t_min, t_max] = std::minmax_element(t, t + fields.temperature.count());
  row.temperature_min = *t_min;
  row.temperature_max = *t_max;
  const float* psi = fields.stream_function.data();
  for (std::size_t n = 0; n < fields.stream_function.count(); ++n) {
    // The field starts from the struct's default 0, so an all-zero stream function reports 0.
    row.stream_function_max_abs = std::max(row.stream_function_max_abs, std::fabs(psi[n]));
  }

  // 2. The largest speed over every node, edges included, in cm per second, then per year
  //    (as the velocity page turns its largest speed into cm per year).
  float speed_max = 0.0F;
  for (std::int32_t j = 1; j <= section.nz; ++j) {
    for (std::int32_t i = 1; i <= section.nx; ++i) {
      const float speed = flow_speed(stream_slope_across(fields.stream_function, i, j, section.dx),
                                     stream_slope_up(fields.stream_function, i, j, section.dz));
      speed_max = std::max(speed_max, speed);
    }
  }
  // The scale is applied once, after the largest speed is found; a positive factor does not change
  // which node is fastest.
  row.speed_max = SECONDS_PER_YEAR_VELOCITY * speed_max;

  // 3. Surface heat flow over the width, against conduction alone.
  row.surface_heat_flow_mean = mean_surface_heat_flow(fields.temperature, reference.surface);
  // The result is 1 when the surface carries exactly the conduction-only flow of the layers.
  row.nusselt = row.surface_heat_flow_mean / reference.conductive_heat_flow;
  row.rayleigh = reference.rayleigh;
  row.peclet =
      cell_peclet_number(fields.stream_function, section, reference.fluid, reference.conductivity);
  row.excursion = reference.bounds.excursion(row.temperature_min, row.temperature_max);
  return row;
}

// The interval number is not part of this array, because it precedes the quantity columns. Keep
// this order in step with kSummaryQuantities, because the writers pair each value with its entry
// by position.
std::array<float, kSummaryQuantities.size()> summary_values(const IntervalSummary& row) {
  return {row.time_years,      row.temperature_min,
          row.temperature_max, row.stream_function_max_abs,
          row.speed_max,       row.surface_heat_flow_mean,
          row.nusselt,         row.rayleigh,
          row.peclet,          row.excursion};
}

}  // namespace kaldor
