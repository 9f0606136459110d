// The velocity page: an arrow at every second interior node of the classic grid (on another
// grid, at the nodes nearest the same spacing of a fifteenth of the section), its length
// scaled to the fastest node, and the largest speed in cm per year as mantissa and power of
// ten.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/units.h"
#include "model/flow_velocity.h"
#include "model/physical_constants.h"
#include "plots/page_layout.h"
#include "plots/result_plots.h"
#include "plots/section_frame.h"
#include "plotting/plotting.h"

namespace kaldor {

void plot_velocities(PlotSession& session, const Field& stream_function, float model_time,
                     const Section& section, const PlotDevice& device, const Anomaly& anomaly) {
  const float dx = section.dx;
  const float dz = section.dz;
  const std::int32_t nx = stream_function.nx();
  const std::int32_t nz = stream_function.nz();
  // Working fields; only the interior nodes are written and read.
  Field dpsi_dx(nx, nz);
  Field dpsi_up(nx, nz);
  Field speed(nx, nz);  // cm per second, later the arrow length in inches
  Field arrow_angle(nx, nz);
  // Arrows stand every `step` nodes, 2 on the classic grid: about fifteen across and down.
  const std::int32_t step_x = std::max<std::int32_t>(1, (nx - 1) / 15);
  const std::int32_t step_z = std::max<std::int32_t>(1, (nz - 1) / 15);

  // 1. Largest speed so far.
  float max_speed = 0.0F;

  // 2. Central differences across the section and upwards (row j - 1 lies above row j).
  for (std::int32_t i = 2; i <= nx - 1; ++i) {
    for (std::int32_t j = 2; j <= nz - 1; ++j) {
      dpsi_dx(i, j) = stream_slope_across(stream_function, i, j, dx);
      dpsi_up(i, j) = stream_slope_up(stream_function, i, j, dz);
    }
  }

  // 3. Speeds, directions and the largest speed.
  for (std::int32_t i = 2; i <= nx - 1; ++i) {
    for (std::int32_t j = 2; j <= nz - 1; ++j) {
      speed(i, j) = flow_speed(dpsi_dx(i, j), dpsi_up(i, j));
      if (speed(i, j) == 0.0F) {
        arrow_angle(i, j) = 0.0F;
      } else {
        arrow_angle(i, j) = std::atan2(-dpsi_dx(i, j) / dz, -dpsi_up(i, j) / dx);
      }
      if (speed(i, j) > max_speed) max_speed = speed(i, j);
    }
  }

  // 4. Arrow lengths in inches: the fastest node gets 1 / (16 x cell diagonal in km), the
  //    cell being half the arrows' spacing (one cell of the classic grid).
  if (max_speed != 0.0F) {
    const float cell_x = dx * (static_cast<float>(step_x) / 2.0F);
    const float cell_z = dz * (static_cast<float>(step_z) / 2.0F);
    const float diagonal = std::sqrt(cell_z * cell_z + cell_x * cell_x);
    for (std::int32_t i = 2; i <= nx - 1; ++i) {
      for (std::int32_t j = 2; j <= nz - 1; ++j) {
        speed(i, j) = speed(i, j) / max_speed / (diagonal / CM_PER_KM) / 16.0F;
      }
    }
  }
  const Field& arrow_length = speed;

  // 5. From cm per second to cm per year. A speed that is no finite number (differences of
  //    stream-function values near the largest float) cannot be written or scaled.
  max_speed = SECONDS_PER_YEAR_VELOCITY * max_speed;
  if (!std::isfinite(max_speed)) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "the fluid velocity reaches %g cm/yr, too large to plot (stream-function "
                  "values too large)",
                  static_cast<double>(max_speed));
    throw KaldorError(text);
  }

  // 6. Plot and frame, numbers below and on both sides (the titles stand above), outline.
  open_section_plot(session, device);
  draw_section_scales(session, section, false);
  draw_anomaly_outline(session, section, anomaly);

  // 7. Mantissa and power of ten; the exponent is truncated toward zero (through an
  //    integer, so that an exponent of 0 is never written as "-0"; a finite speed's
  //    logarithm lies within +-46).
  float speed_exponent = 0.0F;
  if (max_speed > 0.0F) {
    speed_exponent = static_cast<float>(static_cast<std::int32_t>(std::log10(max_speed)));
  }
  max_speed = max_speed / std::pow(10.0F, speed_exponent);

  // 8. Titles above the frame, the exponent raised and half as high as a superscript.
  draw_time_title(session, 1.0F, 4.3F, 0.14F, "FLUID VELOCITIES AFTER ", model_time, " YEARS");
  plot_text(session, 1.05F, 4.1F, 0.14F, "max velocity = ", 0.0F, 15);
  plot_number(session, CONTINUE, CONTINUE, 0.14F, max_speed, 0.0F, 1);
  plot_text(session, CONTINUE, CONTINUE, 0.14F, "x10", 0.0F, 3);
  plot_number(session, CONTINUE, 4.17F, 0.07F, speed_exponent, 0.0F, -1);
  plot_text(session, CONTINUE, 4.1F, 0.14F, " (cm/yr)", 0.0F, 8);

  // 9. Origin to the frame's upper-left corner: a point y inches below the top edge is
  //    drawn at page height -y.
  plot_pen(session, 0.0F, 4.0F, PEN_UP_ORIGIN);

  // 10. One arrow every step nodes from half a step in, centred on the node, its head at Q.
  for (std::int32_t i = std::max(2, 1 + step_x / 2); i <= nx - 1; i += step_x) {
    for (std::int32_t j = std::max(2, 1 + step_z / 2); j <= nz - 1; j += step_z) {
      const float xc = static_cast<float>(i - 1) / static_cast<float>(nx - 1) * 6.0F;
      const float yc = static_cast<float>(j - 1) / static_cast<float>(nz - 1) * 4.0F;
      const float length = arrow_length(i, j);
      const float angle = arrow_angle(i, j);
      const float half = length / 2.0F;
      const float barb = length / 8.0F;
      // x to the right, y downwards from the top edge.
      const float px = xc + half * std::cos(angle);
      const float py = yc + half * std::sin(angle);
      const float qx = xc - half * std::cos(angle);
      const float qy = yc - half * std::sin(angle);
      const float r1x = qx + barb * std::cos(angle - 0.5F);
      const float r1y = qy + barb * std::sin(angle - 0.5F);
      const float r2x = qx + barb * std::cos(angle + 0.5F);
      const float r2y = qy + barb * std::sin(angle + 0.5F);
      plot_pen(session, px, -py, PEN_UP);
      plot_pen(session, qx, -qy, PEN_DOWN);
      plot_pen(session, r1x, -r1y, PEN_DOWN);
      plot_pen(session, qx, -qy, PEN_UP);
      plot_pen(session, r2x, -r2y, PEN_DOWN);
    }
  }

  // 11. End of plot.
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

}  // namespace kaldor
