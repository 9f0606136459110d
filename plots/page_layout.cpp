/*
 * Draws the page pieces that several plots share onto a PlotSession. open_plot_page starts the
 * plot and moves the origin; the shown pages call it before draw_time_title and draw_graph_frame.
 * draw_time_title writes its line as three pieces, each starting where the last ended.
 */
#include "plots/page_layout.h"

#include "plotting/plotting.h"

namespace kaldor {

void open_plot_page(PlotSession& session, const PlotDevice& device) {
  plot_open(session, device);
  plot_font(session);
  plot_pen(session, 1.0F, 1.0F, PEN_UP_ORIGIN);
}

void draw_time_title(PlotSession& session, float x, float y, float height, std::string_view title,
                     float model_time, std::string_view suffix) {
  plot_text(session, x, y, height, title, 0.0F, static_cast<std::int32_t>(title.size()));
  // CONTINUE for both coordinates starts the number where the title text ended, and the suffix
  // follows it the same way.
  plot_number(session, CONTINUE, CONTINUE, height, model_time, 0.0F, -1);
  plot_text(session, CONTINUE, CONTINUE, height, suffix, 0.0F,
            static_cast<std::int32_t>(suffix.size()));
}

void draw_graph_frame(PlotSession& session, const GraphAxis& first, const GraphAxis& second) {
  // 1. Numbers 0.07 inch high with one decimal, labels 0.1, exponents 0.05, ticks 0.02.
  plot_axis_style(session, 0.07F, 0.1F, 0.05F, 0.02F, 1);
  // 2. The two axes from the origin.
  const auto draw = [&session](const GraphAxis& axis) {
    plot_axis(session, 0.0F, 0.0F, axis.label, axis.count, axis.length, axis.angle, axis.first,
              axis.step);
  };
  draw(first);
  draw(second);
  // 3. The right and top sides of the frame.
  plot_pen(session, FRAME_WIDTH, 0.0F, PEN_UP);
  // The pen moves lifted to (FRAME_WIDTH, 0), then draws up to (6, 4) and left to (0, 4), leaving
  // the left and bottom sides to the axes.
  plot_pen(session, FRAME_WIDTH, FRAME_HEIGHT, PEN_DOWN);
  plot_pen(session, 0.0F, FRAME_HEIGHT, PEN_DOWN);
}

}  // namespace kaldor
