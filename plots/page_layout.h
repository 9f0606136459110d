// The parts of a page that several plots lay out alike: the start of a plot with its origin
// one inch in from the page corner, a title line that ends in the model time, and the
// framed pair of annotated axes of the graph pages.
#pragma once

#include <cstdint>
#include <string_view>

#include "plotting/device_codes.h"
#include "plotting/plot_session.h"

namespace kaldor {

// Size of the frame every page draws in, inches from its lower-left corner (the origin).
constexpr float FRAME_WIDTH = 6.0F;
constexpr float FRAME_HEIGHT = 4.0F;

// Opens the plot on the device with the stroke font every plot uses, and puts the origin
// 1 inch right of and 1 inch above the corner of the drawable area.
void open_plot_page(PlotSession& session, const PlotDevice& device);

// One line of text at (x, y): the title, the model time as a whole number, then the suffix.
void draw_time_title(PlotSession& session, float x, float y, float height, std::string_view title,
                     float model_time, std::string_view suffix);

// An axis of a graph page as plot_axis takes it, starting at the origin.
struct GraphAxis {
  std::string_view label;
  std::int32_t count;  // label characters; negative puts ticks, numbers and label clockwise
  float length;        // inches
  float angle;         // degrees
  float first;         // value at the origin
  float step;          // value per inch
};

// The graph pages' axis style, their two axes in the order given, and the right and top
// sides of the frame, drawn up the right side from the lower-right corner.
void draw_graph_frame(PlotSession& session, const GraphAxis& first, const GraphAxis& second);

}  // namespace kaldor
