// The surface heat-flow page: the heat flow through the surface of every column, in HFU,
// against the distance across the section.
#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/units.h"
#include "model/surface_heat_flow.h"
#include "plots/page_layout.h"
#include "plots/result_plots.h"
#include "plotting/plotting.h"

namespace kaldor {

void plot_surface_heat_flow(PlotSession& session, const Field& temperature, float model_time,
                            const Section& section, const SurfaceConduction& reading,
                            const PlotDevice& device) {
  // 1. Heat flow of each column in HFU (third-order one-sided difference at the surface, or
  //    the flux through the top face where the reading says so).
  const std::int32_t nx = temperature.nx();
  Line<float> heat_flow(nx);
  for (std::int32_t i = 1; i <= nx; ++i) {
    heat_flow(i) = surface_heat_flow(temperature, i, reading);
  }

  // 2. Largest heat flow, never below 0.
  float maximum = 0.0F;
  for (std::int32_t i = 1; i <= nx; ++i) {
    if (heat_flow(i) > maximum) maximum = heat_flow(i);
  }

  // 3. Axis top: the smallest even whole number strictly above the maximum (truncated in
  //    floating point, as an integer would for every maximum an integer can hold). A heat
  //    flow that is no finite number, or a top beyond the largest float, cannot be drawn.
  const float top = 2.0F * std::trunc(maximum / 2.0F + 1.0F);
  std::int32_t unplottable = 0;
  for (std::int32_t i = nx; i >= 1; --i) {
    if (!std::isfinite(heat_flow(i))) unplottable = i;
  }
  if (unplottable == 0 && !std::isfinite(top)) {
    for (std::int32_t i = nx; i >= 1; --i) {
      if (heat_flow(i) == maximum) unplottable = i;
    }
  }
  if (unplottable != 0) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the surface heat flow of column %d is %g HFU, too large to plot (surface "
                  "conductivity %g cal/(cm s C))",
                  static_cast<int>(unplottable), static_cast<double>(heat_flow(unplottable)),
                  static_cast<double>(reading.surface_conductivity));
    throw KaldorError(text);
  }
  const float flow_per_inch = top / 4.0F;
  // 4. Six inches for the whole width.
  const float km_per_inch = section.section_width / (6.0F * CM_PER_KM);

  // 5. Plot, font, origin 1 inch in from the page corner.
  open_plot_page(session, device);
  // 6. Title above the plot area.
  draw_time_title(session, 1.2F, 4.2F, 0.14F, "SURFACE HEAT FLOW AFTER ", model_time, " YEARS");
  // 7. The two axes, both starting from 0, and the rest of the frame.
  draw_graph_frame(session, {"distance (km)", -13, 6.0F, 0.0F, 0.0F, km_per_inch},
                   {"surface heat flow (HFU)", 23, 4.0F, 90.0F, 0.0F, flow_per_inch});
  // 8. The curve, without lifting the pen: its first stroke comes down the vertical axis
  //    from the frame's upper-left corner.
  for (std::int32_t i = 1; i <= nx; ++i) {
    const float x = static_cast<float>(i - 1) / static_cast<float>(nx - 1) * 6.0F;
    plot_pen(session, x, heat_flow(i) / flow_per_inch, PEN_DOWN);
  }
  // 9. End of plot.
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

void plot_surface_heat_flow(PlotSession& session, const Field& temperature, float model_time,
                            const Section& section, float surface_conductivity,
                            const PlotDevice& device) {
  plot_surface_heat_flow(session, temperature, model_time, section,
                         classic_surface_conduction(section.dz, surface_conductivity), device);
}

}  // namespace kaldor
