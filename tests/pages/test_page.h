// A page that exercises every drawing operation: a frame, two annotated axes, a title line
// of text and a number, small text, a circle of short pen moves and a line that runs off
// the page.
#pragma once

#include <cmath>
#include <cstdint>

#include "plotting/plot_session.h"
#include "plotting/plotting.h"

namespace kaldor {

// Port for each device as the program passes it: the screens' own code, the printer's
// parallel port, the plotters on COM1 at 9600 baud.
inline std::int32_t test_port(std::int32_t device) {
  if (device == 93 || device == 99) return device;
  return device == 1 ? 0 : 9600;
}

// Frame corners (page inches, from the corner of the drawable area): (1, 1) to (7, 5).
inline void draw_test_page(PlotSession& session, std::int32_t device) {
  plot_open(session, PlotDevice(device, test_port(device)));
  plot_font(session);
  plot_pen(session, 1.0F, 1.0F, PEN_UP_ORIGIN);
  plot_pen(session, 6.0F, 0.0F, PEN_DOWN);
  plot_pen(session, 6.0F, 4.0F, PEN_DOWN);
  plot_pen(session, 0.0F, 4.0F, PEN_DOWN);
  plot_pen(session, 0.0F, 0.0F, PEN_DOWN);
  plot_axis_style(session, 0.07F, 0.1F, 0.05F, 0.02F, 1);
  plot_axis(session, 0.0F, 0.0F, "DISTANCE (KM)", -13, 6.0F, 0.0F, 0.0F, 2.5F);
  plot_axis(session, 0.0F, 0.0F, "TEMPERATURE (DEG C)", 19, 4.0F, 90.0F, 0.0F, 100.0F);
  plot_text(session, 1.2F, 4.2F, 0.14F, "SURFACE HEAT FLOW AFTER ", 0.0F, 24);
  plot_number(session, 999.0F, 999.0F, 0.14F, 2500.0F, 0.0F, -1);
  plot_text(session, 999.0F, 999.0F, 0.14F, " YEARS", 0.0F, 6);
  plot_text(session, 0.3F, 3.6F, 0.06F, "SMALL TEXT 0.06 INCH: 0123456789 ISOTHERMS EVERY ", 0.0F,
            49);
  plot_number(session, 999.0F, 999.0F, 0.06F, 100.0F, 0.0F, -1);
  plot_text(session, 999.0F, 999.0F, 0.06F, " DEG C", 0.0F, 6);
  // A circle of radius 1 inch about (3, 2) in 72 short moves.
  plot_pen(session, 4.0F, 2.0F, PEN_UP);
  for (std::int32_t k = 1; k <= 72; ++k) {
    const double a = k * 5.0 * 3.14159265358979323846 / 180.0;
    plot_pen(session, static_cast<float>(3.0 + std::cos(a)), static_cast<float>(2.0 + std::sin(a)),
             PEN_DOWN);
  }
  // A line from inside the frame off the top right of every device's page.
  plot_pen(session, 5.0F, 3.0F, PEN_UP);
  plot_pen(session, 20.0F, 12.0F, PEN_DOWN);
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

}  // namespace kaldor
