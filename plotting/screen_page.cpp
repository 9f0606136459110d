// The screens' pages (and the plotters' previews): the device vectors drawn with Cairo as
// black antialiased lines on white paper, into a PNG image and an SVG file.
#include "plotting/screen_page.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <string>

#include "plotting/number_format.h"
#include "plotting/plot_output_error.h"
#include "plotting/png_writer.h"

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

[[noreturn]] void fail(const std::filesystem::path& file, cairo_status_t status) {
  throw PlotOutputError("cannot write page file " + file.string() + ": " +
                        cairo_status_to_string(status));
}

}  // namespace

void write_page_png(const std::vector<Stroke>& vectors, DrawableArea area, double pixels_per_inch,
                    const std::filesystem::path& file) {
  const int width = static_cast<int>(area.width * pixels_per_inch + 0.5);
  const int height = static_cast<int>(area.height * pixels_per_inch + 0.5);
  // The ink's coverage alone, one byte a pixel; paper and ink become grey levels after.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(surface);
  // Cairo's fast antialiasing draws these thin strokes as smoothly as its default and in
  // about a third of the time.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  cairo_translate(cr, 0.0, area.height * pixels_per_inch);
  cairo_scale(cr, pixels_per_inch, -pixels_per_inch);
  stroke_vectors(cr, vectors);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) row[x] = static_cast<unsigned char>(255 - row[x]);
  }
  errno = 0;
  const bool written = write_grey_png(file, data, width, height, stride);
  cairo_surface_destroy(surface);
  if (!written) throw page_file_error(file.string());
}

void write_page_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                    const std::filesystem::path& file) {
  constexpr double POINTS_PER_INCH = 72.0;
  cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), area.width * POINTS_PER_INCH,
                                                      area.height * POINTS_PER_INCH);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_translate(cr, 0.0, as_written(area.height) * POINTS_PER_INCH);
  cairo_scale(cr, POINTS_PER_INCH, -POINTS_PER_INCH);
  stroke_vectors(cr, vectors);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) fail(file, status);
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
