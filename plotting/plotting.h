// The drawing operations every plot draws through. Positions and lengths are inches on
// the page, relative to the current origin; angles are degrees counter-clockwise from +x.
//
// Each operation acts on the plot session it is given (plotting/plot_session.h), which holds
// the device, page, origin, pen position, continuation point and axis style.
//
// A plot calls plot_open, then plot_font, then plot_pen(session, 1.0, 1.0, PEN_UP_ORIGIN);
// then any mixture of texts, numbers, axes and pen moves; last
// plot_pen(session, 0.0, 0.0, PEN_END_PLOT), which sends the page to its device.
#pragma once

#include <cstdint>
#include <string_view>

#include "plotting/pen_codes.h"

namespace kaldor {

class PlotSession;
struct PlotDevice;

void plot_open(PlotSession& session, const PlotDevice& device);
void plot_font(PlotSession& session);
void plot_pen(PlotSession& session, float x, float y, std::int32_t pen_code);
void plot_text(PlotSession& session, float x, float y, float height, std::string_view text,
               float angle, std::int32_t count);
void plot_number(PlotSession& session, float x, float y, float height, float value, float angle,
                 std::int32_t decimals);
void plot_axis_style(PlotSession& session, float number_height, float label_height,
                     float exponent_height, float tick_length, std::int32_t decimals);
void plot_axis(PlotSession& session, float x, float y, std::string_view label, std::int32_t count,
               float length, float angle, float first, float step);

}  // namespace kaldor
