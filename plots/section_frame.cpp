#include "plots/section_frame.h"

#include <span>

#include "plots/contour.h"
#include "plotting/plotting.h"

namespace kaldor {

namespace {

// Size of the section frame on the page, inches.
constexpr float FRAME_WIDTH = 6.0F;
constexpr float FRAME_HEIGHT = 4.0F;

// Height of the distance and depth numbers around the frame, inches.
constexpr float SCALE_NUMBER_HEIGHT = 0.06F;

}  // namespace

AnomalyShape anomaly_shape(const ModelState& model) {
  AnomalyShape shape;
  shape.corner_x = model.corner_x;
  shape.corner_z = model.corner_z;
  shape.anomaly_kind = model.anomaly_kind;
  shape.fault_depth_left = model.fault_depth_left;
  shape.fault_depth_right = model.fault_depth_right;
  shape.zone_width = model.zone_width;
  shape.flank_width = model.flank_width;
  shape.raise_fraction = model.raise_fraction;
  return shape;
}

void open_section_plot(std::int32_t port, std::int32_t device) {
  // 1. Start the plot on the device, with the stroke font every plot uses.
  plot_open(0, port, device);
  plot_font();
  // 2. The frame's lower-left corner becomes the origin, 1 inch in from the page corner.
  plot_pen(1.0F, 1.0F, PEN_UP_ORIGIN);
  // 3. The frame, counter-clockwise from the lower-left corner where the pen stands.
  plot_pen(FRAME_WIDTH, 0.0F, PEN_DOWN);
  plot_pen(FRAME_WIDTH, FRAME_HEIGHT, PEN_DOWN);
  plot_pen(0.0F, FRAME_HEIGHT, PEN_DOWN);
  plot_pen(0.0F, 0.0F, PEN_DOWN);
}

void draw_section_scales(float section_width, float section_depth, bool top_row) {
  // 1. Distances: k tenths of the width in km, 0.6 inch apart along the frame.
  for (std::int32_t k = 0; k <= 10; ++k) {
    const float kf = static_cast<float>(k);
    const float value = section_width * kf / 1000000.0F;
    const float x = 0.6F * kf + 0.03F;
    if (top_row) plot_number(x, 4.1F, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
    plot_number(x, -0.14F, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
  }
  // 2. Depths: (5 - k) fifths of the depth in km, 0.8 inch apart, growing downwards.
  for (std::int32_t k = 0; k <= 5; ++k) {
    const float value = section_depth * static_cast<float>(5 - k) / 500000.0F;
    const float y = 0.8F * static_cast<float>(k) - 0.03F;
    plot_number(-0.2F, y, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
    plot_number(6.1F, y, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
  }
}

void draw_anomaly_outline(float section_depth, float section_width, const AnomalyShape& anomaly) {
  // Inches per km across and down; the section always fills the frame.
  const float sx = FRAME_WIDTH / (section_width / CM_PER_KM);
  const float sz = FRAME_HEIGHT / (section_depth / CM_PER_KM);
  const auto page_x = [sx](float x_cm) { return x_cm / CM_PER_KM * sx; };
  const auto page_y = [sz](float z_cm) { return FRAME_HEIGHT - z_cm / CM_PER_KM * sz; };

  if (anomaly.anomaly_kind == 0) {
    // Polygon body: its four corners joined in the order given, back to the first.
    plot_pen(page_x(anomaly.corner_x(1)), page_y(anomaly.corner_z(1)), PEN_UP);
    for (std::int32_t k = 2; k <= 4; ++k) {
      plot_pen(page_x(anomaly.corner_x(k)), page_y(anomaly.corner_z(k)), PEN_DOWN);
    }
    plot_pen(page_x(anomaly.corner_x(1)), page_y(anomaly.corner_z(1)), PEN_DOWN);
  } else if (anomaly.anomaly_kind == 1) {
    // Fault: one straight line from the left edge to the right edge.
    plot_pen(0.0F, page_y(anomaly.fault_depth_left), PEN_UP);
    plot_pen(FRAME_WIDTH, page_y(anomaly.fault_depth_right), PEN_DOWN);
  } else if (anomaly.anomaly_kind == 2) {
    // Raised-isotherm zone: a trapezoid standing on the bottom, centred across the section.
    // 1. Left end of the flat top.
    const float a = 3.0F - (anomaly.zone_width / CM_PER_KM * sx) / 2.0F;
    // 2. Horizontal extent of each flank.
    const float f = anomaly.flank_width / CM_PER_KM * sx;
    // 3. Right end of the flat top.
    const float b = a + anomaly.zone_width / CM_PER_KM * sx;
    // 4. Height of the top above the bottom edge.
    const float h = FRAME_HEIGHT - (1.0F - anomaly.raise_fraction) * FRAME_HEIGHT;
    // 5. The two flanks and the top; the base lies on the frame's bottom edge.
    plot_pen(a - f, 0.0F, PEN_UP);
    plot_pen(a, h, PEN_DOWN);
    plot_pen(b, h, PEN_DOWN);
    plot_pen(b + f, 0.0F, PEN_DOWN);
  }
}

void draw_contour_section_page(std::string_view title, float model_time, float section_depth,
                               float section_width, const Field& contour_grid,
                               float contour_interval, const LevelCodes& level_style,
                               std::int32_t port, std::int32_t device,
                               const AnomalyShape& anomaly) {
  // Plot, origin and frame.
  open_section_plot(port, device);
  // Title below the frame.
  plot_text(1.5F, -0.5F, 0.15F, title, 0.0F, static_cast<std::int32_t>(title.size()));
  plot_number(CONTINUE, CONTINUE, 0.15F, model_time, 0.0F, -1);
  plot_text(CONTINUE, CONTINUE, 0.15F, " YRS", 0.0F, 4);
  // Distance numbers above and below, depth numbers on both sides; the anomaly outline.
  draw_section_scales(section_width, section_depth, true);
  draw_anomaly_outline(section_depth, section_width, anomaly);

  // Levels and lines, drawn over the frame, numbers and outline. Every level is drawn with
  // pen 1 in a single solid stroke; node (1, 1) sits at the frame's lower-left corner and
  // node (31, 31) at its upper-right corner; straight segments between the points.
  LevelCodes level_pen;
  level_pen.fill(101);
  const std::span<const float> grid(contour_grid.data(), Field::kCount);
  LevelValues level_values;
  std::int32_t level_count = 0;
  contour_levels(grid, GRID_NODES, GRID_NODES, GRID_NODES, GRID_NODES, contour_interval,
                 level_values, level_count);
  contour_plot(grid, GRID_NODES, GRID_NODES, GRID_NODES, GRID_NODES, 0.0F, 0.0F, FRAME_WIDTH,
               FRAME_HEIGHT, level_values, level_style, level_pen, level_count, 0.1F, 1);

  // End of plot.
  plot_pen(0.0F, 0.0F, PEN_END_PLOT);
}

}  // namespace kaldor
