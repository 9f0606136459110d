// The screens' pages (and the plotters' previews): the device vectors as black lines on white
// paper, drawn antialiased into a PNG image and written as an SVG file; and Cairo's drawing
// of them for the screen window.
#include "pages/screen_page.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/plot_output_error.h"
#include "pages/page_file.h"
#include "pages/svg_writer.h"

namespace kaldor {

namespace {

// Adds the vectors to the current path, continuing a subpath where a vector starts at the
// end of the previous one, so that lines join smoothly and the path stays short.
void add_vectors(cairo_t* cr, const std::vector<Stroke>& vectors) {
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
}

// Strokes the vectors in black; the user space is inches with y upwards.
void stroke_vectors(cairo_t* cr, const std::vector<Stroke>& vectors) {
  add_vectors(cr, vectors);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_set_line_width(cr, PEN_WIDTH_INCHES);
  // Round caps turn a pen-down move to the same point into a dot.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace

LineCoverage& ScreenPageWriter::coverage(double pixels_per_inch) {
  if (!coverage_ || coverage_pixels_per_inch_ != pixels_per_inch) {
    coverage_.emplace(static_cast<float>(PEN_WIDTH_INCHES * pixels_per_inch));
    coverage_pixels_per_inch_ = pixels_per_inch;
  }
  return *coverage_;
}

void ScreenPageWriter::write_png(const std::vector<Stroke>& vectors, DrawableArea area,
                                 double pixels_per_inch, const std::filesystem::path& file) {
  const int width = static_cast<int>(area.width * pixels_per_inch + 0.5);
  const int height = static_cast<int>(area.height * pixels_per_inch + 0.5);
  // 1. The ink's coverage alone, one byte a pixel, in pixels down from the top-left
  //    corner; paper and ink become grey levels as the file is written.
  LineCoverage& image = coverage(pixels_per_inch);
  image.clear(width, height);
  const double top = area.height * pixels_per_inch;
  const auto x_pixels = [&](float x) { return static_cast<float>(x * pixels_per_inch); };
  const auto y_pixels = [&](float y) { return static_cast<float>(top - y * pixels_per_inch); };
  for (const Stroke& v : vectors) {
    image.draw_line(x_pixels(v.x0), y_pixels(v.y0), x_pixels(v.x1), y_pixels(v.y1));
  }
  // 2. The file.
  errno = 0;
  if (!png_.write_coverage(file, image.data(), width, height, width)) {
    throw page_file_error(file.string());
  }
}

void ScreenPageWriter::write_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                                 std::int64_t group_id, const std::filesystem::path& file) {
  SvgPageStyle style;
  style.line_width = PEN_WIDTH_INCHES;
  style.group_id = group_id;
  svg_text_.clear();
  append_page_svg(vectors, area, style, svg_text_);
  write_page_file(svg_text_, file);
}

void draw_page_lines(cairo_t* cr, const std::vector<Stroke>& vectors, DrawableArea area,
                     double pixels_per_inch) {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  cairo_translate(cr, 0.0, area.height * pixels_per_inch);
  cairo_scale(cr, pixels_per_inch, -pixels_per_inch);
  stroke_vectors(cr, vectors);
  cairo_restore(cr);
}

}  // namespace kaldor
