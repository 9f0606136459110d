#include "plots/result_plots.h"
#include "plotting/plotting.h"

namespace kaldor {

void plot_surface_heat_flow(const Field& temperature, float section_width, float dz,
                            float surface_conductivity, float model_time, std::int32_t port,
                            std::int32_t device) {
  // 1. Heat flow of each column in HFU: third-order one-sided difference of the downward
  //    gradient at the surface, whose temperature is taken as 0 (row 1 is not read).
  //    Evaluated as bracket, times conductivity, / 6, / dz, times 1.0E6.
  Array1<float, GRID_NODES> heat_flow;
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    const float bracket =
        18.0F * temperature(i, 2) - 9.0F * temperature(i, 3) + 2.0F * temperature(i, 4);
    heat_flow(i) = bracket * surface_conductivity / 6.0F / dz * 1.0E6F;
  }

  // 2. Largest heat flow, never below 0.
  float maximum = 0.0F;
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    if (heat_flow(i) > maximum) maximum = heat_flow(i);
  }

  // 3. Axis top: the smallest even whole number strictly above the maximum.
  const float top = 2.0F * static_cast<float>(static_cast<std::int32_t>(maximum / 2.0F + 1.0F));
  const float flow_per_inch = top / 4.0F;
  // 4. Six inches for the whole width.
  const float km_per_inch = section_width / 600000.0F;

  // 5.1 Plot, font, origin 1 inch in from the page corner.
  plot_open(0, port, device);
  plot_font();
  plot_pen(1.0F, 1.0F, PEN_UP_ORIGIN);
  // 5.2 Title above the plot area.
  plot_text(1.2F, 4.2F, 0.14F, "SURFACE HEAT FLOW AFTER ", 0.0F, 24);
  plot_number(CONTINUE, CONTINUE, 0.14F, model_time, 0.0F, -1);
  plot_text(CONTINUE, CONTINUE, 0.14F, " YEARS", 0.0F, 6);
  // 5.3-5.5 Axis style and the two axes, both starting from 0.
  plot_axis_style(0.07F, 0.1F, 0.05F, 0.02F, 1);
  plot_axis(0.0F, 0.0F, "distance (km)", -13, 6.0F, 0.0F, 0.0F, km_per_inch);
  plot_axis(0.0F, 0.0F, "surface heat flow (HFU)", 23, 4.0F, 90.0F, 0.0F, flow_per_inch);
  // 5.6 The right and top sides of the frame.
  plot_pen(6.0F, 0.0F, PEN_UP);
  plot_pen(6.0F, 4.0F, PEN_DOWN);
  plot_pen(0.0F, 4.0F, PEN_DOWN);
  // 5.7 The curve, without lifting the pen: its first stroke comes down the vertical axis
  //     from the frame's upper-left corner.
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    const float x = static_cast<float>(i - 1) / 30.0F * 6.0F;
    plot_pen(x, heat_flow(i) / flow_per_inch, PEN_DOWN);
  }
  // 5.8 End of plot.
  plot_pen(0.0F, 0.0F, PEN_END_PLOT);
}

}  // namespace kaldor
