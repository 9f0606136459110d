// The page layout shared by the section plots: a 6 x 4 inch frame standing for the whole
// section, distance and depth numbers around it, and the outline of the initial anomaly.
#pragma once

#include <string_view>

#include "contouring/contour.h"
#include "core/grid.h"
#include "model/anomaly.h"
#include "model/section.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"

namespace kaldor {

// Opens the plot, moves the origin to (1, 1) and draws the frame.
void open_section_plot(PlotSession& session, const PlotDevice& device);
// Distance numbers below the frame (and above it when top_row), depth numbers both sides.
void draw_section_scales(PlotSession& session, const Section& section, bool top_row);
// The anomaly's outline in the frame, where the section fills the frame.
void draw_anomaly_outline(PlotSession& session, const Section& section, const Anomaly& anomaly);

// One complete page of contour lines over the section, as the isotherm and stream-line
// plots draw it: plot and frame; the title below the frame (title, the model time as a whole
// number, " YRS", 0.15 inch high, from 1.5 inch right of and 0.5 inch below the corner);
// distance numbers above and below, depth numbers on both sides; the anomaly outline; the
// contours of contour_grid (a field turned upside down, second index upwards) with the
// given per-level label styles, pen 1 and labels 0.1 inch high; the end of the plot.
void draw_contour_section_page(PlotSession& session, std::string_view title, float model_time,
                               const Section& section, const Field& contour_grid,
                               float contour_interval, const LevelCodes& level_style,
                               const PlotDevice& device, const Anomaly& anomaly);

}  // namespace kaldor
