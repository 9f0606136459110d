// Cairo's own stroking of a page's vectors, the independent drawing the tests compare the
// page writers with: one path, a subpath continued where a vector starts at the end of the
// one before, stroked in black with round ends and joins.
#pragma once

#include <cairo.h>

#include <vector>

#include "plotting/page_record.h"

namespace kaldor {

inline void stroke_with_cairo(cairo_t* cr, const std::vector<Stroke>& vectors, double line_width) {
  bool have_end = false;
  float end_x = 0.0F;
  float end_y = 0.0F;
  for (const Stroke& v : vectors) {
    if (!have_end || v.x0 != end_x || v.y0 != end_y) cairo_move_to(cr, v.x0, v.y0);
    cairo_line_to(cr, v.x1, v.y1);
    end_x = v.x1;
    end_y = v.y1;
    have_end = true;
  }
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_set_line_width(cr, line_width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace kaldor
