// The page layout shared by the section plots: a 6 x 4 inch frame standing for the whole
// section, distance and depth numbers around it, and the outline of the initial anomaly.
#pragma once

#include <cstdint>
#include <string_view>

#include "plots/contour.h"
#include "solver/model_state.h"

namespace kaldor {

// The anomaly parameters a section plot passes on to its outline (converted values, cm).
struct AnomalyShape {
  Array1<float, 4> corner_x;
  Array1<float, 4> corner_z;
  std::int32_t anomaly_kind = -1;
  float fault_depth_left = 0.0F;
  float fault_depth_right = 0.0F;
  float zone_width = 0.0F;
  float flank_width = 0.0F;
  float raise_fraction = 0.0F;
};

AnomalyShape anomaly_shape(const ModelState& model);

// Opens the plot, moves the origin to (1, 1) and draws the frame.
void open_section_plot(std::int32_t port, std::int32_t device);
// Distance numbers below the frame (and above it when top_row), depth numbers both sides.
void draw_section_scales(float section_width, float section_depth, bool top_row);
void draw_anomaly_outline(float section_depth, float section_width, const AnomalyShape& anomaly);

// One complete page of contour lines over the section, as the isotherm and stream-line
// plots draw it: plot and frame; the title below the frame (title, the model time as a whole
// number, " YRS", 0.15 inch high, from 1.5 inch right of and 0.5 inch below the corner);
// distance numbers above and below, depth numbers on both sides; the anomaly outline; the
// contours of contour_grid (a field turned upside down, second index upwards) with the
// given per-level label styles, pen 1 and labels 0.1 inch high; the end of the plot.
void draw_contour_section_page(std::string_view title, float model_time, float section_depth,
                               float section_width, const Field& contour_grid,
                               float contour_interval, const LevelCodes& level_style,
                               std::int32_t port, std::int32_t device, const AnomalyShape& anomaly);

}  // namespace kaldor
