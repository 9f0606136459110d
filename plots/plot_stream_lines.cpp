// The stream-line page: the stream function as unlabelled contour lines every
// contour_interval, lying halfway between whole intervals of the field.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/errors.h"
#include "plots/result_plots.h"
#include "plots/section_frame.h"

namespace kaldor {

float stream_line_shift(const Field& stream_function, float contour_interval) {
  // 1. Lowest value, never above 0.
  float lowest = 0.0F;
  for (std::int32_t j = 1; j <= stream_function.nz(); ++j) {
    for (std::int32_t i = 1; i <= stream_function.nx(); ++i) {
      if (stream_function(i, j) < lowest) lowest = stream_function(i, j);
    }
  }
  // 2. Whole intervals in -lowest, truncated, plus one and a half intervals: every shifted
  //    value is positive and no level of the shifted copy falls on the original 0. The
  //    count is truncated in floating point: the same value as through an integer wherever
  //    an integer could hold it, and defined for any quotient.
  const float whole_intervals = std::trunc(-lowest / contour_interval);
  const float shift = (whole_intervals + 1.0F) * contour_interval + contour_interval / 2.0F;
  // 3. An interval so small against the field that the shift is no number cannot be drawn.
  if (!std::isfinite(shift)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "a stream-line contour interval of %g is too small for a "
                  "stream function reaching %g",
                  static_cast<double>(contour_interval), static_cast<double>(lowest));
    throw KaldorError(std::string(text) + "; choose a larger interval");
  }
  return shift;
}

void plot_stream_lines(PlotSession& session, const Field& stream_function, float model_time,
                       const Section& section, float contour_interval, const PlotDevice& device,
                       const Anomaly& anomaly) {
  // 1. No stream line carries a label: a label would show the shifted value.
  LevelCodes level_style;
  level_style.fill(-2);

  // 2. The shift that makes every value of the copy positive.
  const float psi_shift = stream_line_shift(stream_function, contour_interval);

  // 3. A copy turned upside down (surface row along the top edge) and shifted; the
  //    caller's field keeps its values.
  const std::int32_t nz = stream_function.nz();
  Field contour_grid(stream_function.nx(), nz);
  for (std::int32_t j = 1; j <= nz; ++j) {
    for (std::int32_t i = 1; i <= stream_function.nx(); ++i) {
      contour_grid(i, j) = stream_function(i, nz + 1 - j) + psi_shift;
    }
  }
  // 4. The page: frame, title, scales, outline, then the stream lines over them.
  draw_contour_section_page(session, "STREAM LINES AFTER ", model_time, section, contour_grid,
                            contour_interval, level_style, device, anomaly);
}

}  // namespace kaldor
