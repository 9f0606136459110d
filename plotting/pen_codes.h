// The pen codes of plot_pen, and the coordinate that continues a line of text.
#pragma once

#include <cstdint>

namespace kaldor {

constexpr std::int32_t PEN_UP = 3;            // move with the pen up
constexpr std::int32_t PEN_DOWN = 2;          // draw a straight line
constexpr std::int32_t PEN_UP_ORIGIN = -3;    // as PEN_UP, then the point becomes the origin
constexpr std::int32_t PEN_DOWN_ORIGIN = -2;  // as PEN_DOWN, then the point becomes the origin
constexpr std::int32_t PEN_END_PLOT = 999;    // end of plot: the page goes to its device

// A coordinate of 999.0 in plot_text and plot_number continues from where the last ended.
constexpr float CONTINUE = 999.0F;

}  // namespace kaldor
