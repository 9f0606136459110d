// The isotherm page: the temperature field as contour lines every contour_interval degrees,
// every second level labelled, over the section frame and the anomaly outline.
#include "plots/result_plots.h"
#include "plots/section_frame.h"

namespace kaldor {

void plot_temperature_contours(PlotSession& session, const Field& temperature, float model_time,
                               const Section& section, float contour_interval,
                               const PlotDevice& device, const Anomaly& anomaly) {
  // 1. Per-level label styles: the odd levels carry no label, the even levels may carry
  //    one whole-number label each.
  LevelCodes level_style;
  for (std::int32_t i = 1; i <= MAX_LEVELS; ++i) {
    level_style(i) = static_cast<std::int16_t>(i == 2 * (i / 2) ? -1 : -2);
  }

  // 2. The contouring counts its second index upwards: turn the field upside down so the
  //    surface row lies along the top edge of the frame.
  const std::int32_t nz = temperature.nz();
  Field contour_grid(temperature.nx(), nz);
  for (std::int32_t j = 1; j <= nz; ++j) {
    for (std::int32_t i = 1; i <= temperature.nx(); ++i) {
      contour_grid(i, j) = temperature(i, nz + 1 - j);
    }
  }
  // 3. The page: frame, title, scales, outline, then the isotherms over them.
  draw_contour_section_page(session, "TEMPERATURES AFTER ", model_time, section, contour_grid,
                            contour_interval, level_style, device, anomaly);
}

}  // namespace kaldor
