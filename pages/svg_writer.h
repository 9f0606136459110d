// The SVG text of a page of black pen lines on white paper, written directly: a white
// rectangle over the whole page and one path of all the vectors, in inches, placed by a
// transform to points (72 per inch) with y upwards.
//
// The text is the one the page files have always had, character for character: every
// position is first put on the grid of 1/256 point that the earlier Cairo-drawn files used,
// consecutive moves along one straight line are merged, and numbers are written with six
// decimals (six significant digits below 0.1), trailing zeros dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_record.h"

namespace kaldor {

// Width of the drawn lines, inches (about a plotter pen's line).
constexpr double PEN_WIDTH_INCHES = 0.01;

// The id of the group element of an SVG page, from the page's number among the pages of its
// page output (1 for the first) and whether its device is a screen. The page files have
// always numbered it by the drawing surfaces their pages needed before it: one for each
// screen PNG, five for each SVG, the SVG's group taking the first of its five. A program
// draws all its pages on one device, so for screen page n (a PNG, then an SVG) that is
// 6 (n - 1) + 1 + 1 = 6n - 4 and for plotter page n (an SVG alone) 5 (n - 1) + 1 = 5n - 4.
// Worked out from the page's own number, the id is the same for every run of the program,
// whatever else the process draws, and a page's bytes depend on that page alone.
std::int64_t svg_group_id(std::int32_t page_number, bool screen);

struct SvgPageStyle {
  double line_width = PEN_WIDTH_INCHES;  // inches
  std::int64_t group_id = 1;             // the number in the id of the page's group element
};

// vectors: inches from the lower-left corner of the area. Appends the page's text to out.
void append_page_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                     const SvgPageStyle& style, std::string& out);

// A number as the page's SVG text writes it (see above).
void append_svg_number(double value, std::string& out);

}  // namespace kaldor
