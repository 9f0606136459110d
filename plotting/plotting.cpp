// The drawing operations, each acting on the current plot session.
#include "plotting/plotting.h"

#include "plotting/plot_session.h"

namespace kaldor {

void plot_open(std::int32_t buffer, std::int32_t port, std::int32_t device) {
  current_plot_session().open(buffer, port, device);
}
void plot_font() {
  current_plot_session().font();
}
void plot_pen(float x, float y, std::int32_t pen_code) {
  current_plot_session().pen(x, y, pen_code);
}
void plot_text(float x, float y, float height, std::string_view text, float angle,
               std::int32_t count) {
  current_plot_session().text(x, y, height, text, angle, count);
}
void plot_number(float x, float y, float height, float value, float angle, std::int32_t decimals) {
  current_plot_session().number(x, y, height, value, angle, decimals);
}
void plot_axis_style(float number_height, float label_height, float exponent_height,
                     float tick_length, std::int32_t decimals) {
  current_plot_session().axis_style(number_height, label_height, exponent_height, tick_length,
                                    decimals);
}
void plot_axis(float x, float y, std::string_view label, std::int32_t count, float length,
               float angle, float first, float step) {
  current_plot_session().axis(x, y, label, count, length, angle, first, step);
}
}  // namespace kaldor
