// The drawing operations every plot draws through. Positions and lengths are inches on
// the page, relative to the current origin; angles are degrees counter-clockwise from +x.
//
// The operations act on the current plot session (plotting/plot_session.h), which holds the
// device, port, page, origin, pen position, continuation point and axis style.
//
// A plot calls plot_open, then plot_font, then plot_pen(1.0, 1.0, PEN_UP_ORIGIN); then any
// mixture of texts, numbers, axes and pen moves; last plot_pen(0.0, 0.0, PEN_END_PLOT),
// which sends the page to its device.
#pragma once

#include <cstdint>
#include <string_view>

#include "plotting/pen_codes.h"

namespace kaldor {

void plot_open(std::int32_t buffer, std::int32_t port, std::int32_t device);
void plot_font();
void plot_pen(float x, float y, std::int32_t pen_code);
void plot_text(float x, float y, float height, std::string_view text, float angle,
               std::int32_t count);
void plot_number(float x, float y, float height, float value, float angle, std::int32_t decimals);
void plot_axis_style(float number_height, float label_height, float exponent_height,
                     float tick_length, std::int32_t decimals);
void plot_axis(float x, float y, std::string_view label, std::int32_t count, float length,
               float angle, float first, float step);

}  // namespace kaldor
