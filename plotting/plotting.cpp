// The drawing operations, each acting on the session it is given.
#include "plotting/plotting.h"

#include "plotting/plot_session.h"

namespace kaldor {

// Each wrapper passes its arguments unchanged to the matching PlotSession member, so what a call
// does depends only on the state of the session it is given; this open comes first in a plot's
// calls.
void plot_open(PlotSession& session, const PlotDevice& device) {
  session.open(device);
}
void plot_font(PlotSession& session) {
  session.font();
}
// Pen codes reach the session unchanged, including the code that ends the plot; the session alone
// decides how each code moves the pen or finishes the page.
void plot_pen(PlotSession& session, float x, float y, std::int32_t pen_code) {
  session.pen(x, y, pen_code);
}
void plot_text(PlotSession& session, float x, float y, float height, std::string_view text,
               float angle, std::int32_t count) {
  session.text(x, y, height, text, angle, count);
}
void plot_number(PlotSession& session, float x, float y, float height, float value, float angle,
                 std::int32_t decimals) {
  session.number(x, y, height, value, angle, decimals);
}
void plot_axis_style(PlotSession& session, float number_height, float label_height,
                     float exponent_height, float tick_length, std::int32_t decimals) {
  session.axis_style(number_height, label_height, exponent_height, tick_length, decimals);
}
// The label, count, length, angle, first value and step go through as given; the session draws the
// axis in its current axis style.
void plot_axis(PlotSession& session, float x, float y, std::string_view label, std::int32_t count,
               float length, float angle, float first, float step) {
  session.axis(x, y, label, count, length, angle, first, step);
}

}  // namespace kaldor
