#include "plots/page_layout.h"

#include "plotting/plotting.h"

namespace kaldor {

void open_plot_page(const PlotDevice& device) {
  plot_open(0, device.port, device.device);
  plot_font();
  plot_pen(1.0F, 1.0F, PEN_UP_ORIGIN);
}

void draw_time_title(float x, float y, float height, std::string_view title, float model_time,
                     std::string_view suffix) {
  plot_text(x, y, height, title, 0.0F, static_cast<std::int32_t>(title.size()));
  plot_number(CONTINUE, CONTINUE, height, model_time, 0.0F, -1);
  plot_text(CONTINUE, CONTINUE, height, suffix, 0.0F, static_cast<std::int32_t>(suffix.size()));
}

void draw_graph_frame(const GraphAxis& first, const GraphAxis& second) {
  // 1. Numbers 0.07 inch high with one decimal, labels 0.1, exponents 0.05, ticks 0.02.
  plot_axis_style(0.07F, 0.1F, 0.05F, 0.02F, 1);
  // 2. The two axes from the origin.
  const auto draw = [](const GraphAxis& axis) {
    plot_axis(0.0F, 0.0F, axis.label, axis.count, axis.length, axis.angle, axis.first, axis.step);
  };
  draw(first);
  draw(second);
  // 3. The right and top sides of the frame.
  plot_pen(FRAME_WIDTH, 0.0F, PEN_UP);
  plot_pen(FRAME_WIDTH, FRAME_HEIGHT, PEN_DOWN);
  plot_pen(0.0F, FRAME_HEIGHT, PEN_DOWN);
}

}  // namespace kaldor
