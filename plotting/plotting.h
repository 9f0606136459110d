// The drawing operations every plot draws through. Positions and lengths are inches on
// the page, relative to the current origin; angles are degrees counter-clockwise from +x.
//
// The operations act on the current plot session (plotting/plot_session.h), which holds the
// device, port, page, origin, pen position, continuation point and axis style.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldor {

// Pen codes of plot_pen.
constexpr std::int32_t PEN_UP = 3;
constexpr std::int32_t PEN_DOWN = 2;
constexpr std::int32_t PEN_UP_ORIGIN = -3;
constexpr std::int32_t PEN_DOWN_ORIGIN = -2;
constexpr std::int32_t PEN_END_PLOT = 999;
// A coordinate of 999.0 in plot_text and plot_number continues from where the last ended.
constexpr float CONTINUE = 999.0F;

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

// The characters plot_number writes for value with the given decimals (>= 1, 0 or -1).
std::string format_plot_number(float value, std::int32_t decimals);
// Width in inches of text drawn at the given capital height in the plot's stroke font.
float plot_text_width(std::string_view text, float height);

}  // namespace kaldor
