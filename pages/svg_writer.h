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

struct SvgPageStyle {
  double line_width = 0.01;   // inches
  std::int64_t group_id = 1;  // the number in the id of the page's group element
};

// vectors: inches from the lower-left corner of the area. Appends the page's text to out.
void append_page_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                     const SvgPageStyle& style, std::string& out);

// A number as the page's SVG text writes it (see above).
void append_svg_number(double value, std::string& out);

}  // namespace kaldor
