#include "plots/section_frame.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <span>
#include <string>

#include "contouring/contour.h"
#include "core/units.h"
#include "plots/page_layout.h"
#include "plotting/number_format.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"

namespace kaldor {

namespace {

// Height of the distance and depth numbers around the frame, inches.
constexpr float SCALE_NUMBER_HEIGHT = 0.06F;

// A float as the user would type it: the shortest decimal that reads back the same.
std::string typed_form(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Tells the user when the interval needs more levels than a page draws: the plot (its title
// in words and the model time as the title shows it), the levels needed and drawn, and an
// interval that draws them all.
void note_dropped_levels(PlotSession& session, std::string_view title, float model_time,
                         const ContourGridView& grid, float contour_interval) {
  const std::optional<LevelShortfall> shortfall = contour_level_shortfall(grid, contour_interval);
  if (!shortfall) return;
  std::string plot;
  for (const char c : title) plot += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  char needed[64];
  std::snprintf(needed, sizeof needed, shortfall->needed < 1.0E15 ? "%.0f" : "%.3g",
                shortfall->needed);
  std::string text = plot + format_plot_number(model_time, -1) + " years: the interval " +
                     typed_form(contour_interval) + " needs " + needed +
                     " contour levels; only the lowest " + std::to_string(MAX_LEVELS) +
                     " are drawn.";
  if (shortfall->sufficient_interval > 0.0F) {
    text +=
        " An interval of " + typed_form(shortfall->sufficient_interval) + " would draw them all.";
  }
  session.note(text);
}

}  // namespace

void open_section_plot(PlotSession& session, const PlotDevice& device) {
  // 1. Start the plot; the frame's lower-left corner becomes the origin.
  open_plot_page(session, device);
  // 2. The frame, counter-clockwise from the lower-left corner where the pen stands.
  plot_pen(session, FRAME_WIDTH, 0.0F, PEN_DOWN);
  plot_pen(session, FRAME_WIDTH, FRAME_HEIGHT, PEN_DOWN);
  plot_pen(session, 0.0F, FRAME_HEIGHT, PEN_DOWN);
  plot_pen(session, 0.0F, 0.0F, PEN_DOWN);
}

void draw_section_scales(PlotSession& session, const Section& section, bool top_row) {
  const float section_width = section.section_width;
  const float section_depth = section.section_depth;
  // 1. Distances: k tenths of the width in km, 0.6 inch apart along the frame.
  for (std::int32_t k = 0; k <= 10; ++k) {
    const float kf = static_cast<float>(k);
    const float value = section_width * kf / (10.0F * CM_PER_KM);
    const float x = 0.6F * kf + 0.03F;
    if (top_row) plot_number(session, x, 4.1F, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
    plot_number(session, x, -0.14F, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
  }
  // 2. Depths: (5 - k) fifths of the depth in km, 0.8 inch apart, growing downwards.
  for (std::int32_t k = 0; k <= 5; ++k) {
    const float value = section_depth * static_cast<float>(5 - k) / (5.0F * CM_PER_KM);
    const float y = 0.8F * static_cast<float>(k) - 0.03F;
    plot_number(session, -0.2F, y, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
    plot_number(session, 6.1F, y, SCALE_NUMBER_HEIGHT, value, 0.0F, 1);
  }
}

void draw_anomaly_outline(PlotSession& session, const Section& section, const Anomaly& anomaly) {
  // Inches per km across and down; the section always fills the frame.
  const float sx = FRAME_WIDTH / (section.section_width / CM_PER_KM);
  const float sz = FRAME_HEIGHT / (section.section_depth / CM_PER_KM);
  const auto page_x = [sx](float x_cm) { return x_cm / CM_PER_KM * sx; };
  const auto page_y = [sz](float z_cm) { return FRAME_HEIGHT - z_cm / CM_PER_KM * sz; };

  switch (anomaly.anomaly_kind) {
    case AnomalyKind::body: {
      // Polygon body: its four corners joined in the order given, back to the first.
      const Body& body = anomaly.body;
      plot_pen(session, page_x(body.corner_x(1)), page_y(body.corner_z(1)), PEN_UP);
      for (std::int32_t k = 2; k <= 4; ++k) {
        plot_pen(session, page_x(body.corner_x(k)), page_y(body.corner_z(k)), PEN_DOWN);
      }
      plot_pen(session, page_x(body.corner_x(1)), page_y(body.corner_z(1)), PEN_DOWN);
      break;
    }
    case AnomalyKind::fault:
      // Fault: one straight line from the left edge to the right edge.
      plot_pen(session, 0.0F, page_y(anomaly.fault.fault_depth_left), PEN_UP);
      plot_pen(session, FRAME_WIDTH, page_y(anomaly.fault.fault_depth_right), PEN_DOWN);
      break;
    case AnomalyKind::raised_zone: {
      // Raised-isotherm zone: a trapezoid standing on the bottom, centred across the section.
      const RaisedZone& zone = anomaly.zone;
      // 1. Left end of the flat top.
      const float a = 3.0F - (zone.zone_width / CM_PER_KM * sx) / 2.0F;
      // 2. Horizontal extent of each flank.
      const float f = zone.flank_width / CM_PER_KM * sx;
      // 3. Right end of the flat top.
      const float b = a + zone.zone_width / CM_PER_KM * sx;
      // 4. Height of the top above the bottom edge.
      const float h = FRAME_HEIGHT - (1.0F - zone.raise_fraction) * FRAME_HEIGHT;
      // 5. The two flanks and the top; the base lies on the frame's bottom edge.
      plot_pen(session, a - f, 0.0F, PEN_UP);
      plot_pen(session, a, h, PEN_DOWN);
      plot_pen(session, b, h, PEN_DOWN);
      plot_pen(session, b + f, 0.0F, PEN_DOWN);
      break;
    }
    case AnomalyKind::none:
      break;
  }
}

void draw_contour_section_page(PlotSession& session, std::string_view title, float model_time,
                               const Section& section, const Field& contour_grid,
                               float contour_interval, const LevelCodes& level_style,
                               const PlotDevice& device, const Anomaly& anomaly) {
  // 1. Plot, origin and frame.
  open_section_plot(session, device);
  // 2. Title below the frame.
  draw_time_title(session, 1.5F, -0.5F, 0.15F, title, model_time, " YRS");
  // 3. Distance numbers above and below, depth numbers on both sides; the anomaly outline.
  draw_section_scales(session, section, true);
  draw_anomaly_outline(session, section, anomaly);

  // 4. Levels and lines, drawn over the frame, numbers and outline. Every level is drawn with
  // pen 1 in a single solid stroke; node (1, 1) sits at the frame's lower-left corner and
  // node (31, 31) at its upper-right corner; straight segments between the points.
  const ContourGridView grid{std::span<const float>(contour_grid.data(), contour_grid.count()),
                             contour_grid.nx(),
                             contour_grid.nx(),
                             contour_grid.nz(),
                             0.0F,
                             0.0F,
                             FRAME_WIDTH,
                             FRAME_HEIGHT};
  ContourLevels levels;
  levels.styles = level_style;
  levels.pens.fill(101);
  contour_levels(grid, contour_interval, levels);
  note_dropped_levels(session, title, model_time, grid, contour_interval);
  contour_plot(session, grid, levels, 0.1F);

  // 5. End of plot.
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

}  // namespace kaldor
