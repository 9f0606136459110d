// The screens' pages (and the plotters' previews): the device vectors as black lines on white
// paper, drawn antialiased into a PNG image (line_coverage) and written as an SVG file; and
// the same lines drawn by Cairo into the screen window, at the window's scale.
#pragma once

#include <filesystem>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_record.h"

// Cairo's drawing context, declared as Cairo declares it, so that users of this header need
// not see Cairo.
typedef struct _cairo cairo_t;

namespace kaldor {

// Resolution of the screens' PNG pages.
constexpr double SCREEN_PIXELS_PER_INCH = 200.0;
// Width of the drawn lines, inches (about a plotter pen's line).
constexpr double PEN_WIDTH_INCHES = 0.01;

// The vectors are inches from the lower-left corner of the drawable area, already clipped
// to it. Both throw PlotOutputError when the file cannot be written.

// Black antialiased lines on white paper, the drawable area at the given resolution.
void write_page_png(const std::vector<Stroke>& vectors, DrawableArea area, double pixels_per_inch,
                    const std::filesystem::path& file);
// The same page as SVG in points (72 per inch), exact geometry.
void write_page_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                    const std::filesystem::path& file);

// Draws the page's lines into cr as the PNG page shows them (the same width, round ends and
// joins), at the given resolution, with the top-left corner of the drawable area at cr's
// origin (the screen window's drawing).
void draw_page_lines(cairo_t* cr, const std::vector<Stroke>& vectors, DrawableArea area,
                     double pixels_per_inch);

}  // namespace kaldor
