// The screens' pages (and the plotters' previews): the device vectors as black lines on white
// paper, drawn antialiased with Cairo into a PNG image, and written as an SVG file.
#include "plotting/screen_page.h"

#include <cairo.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "plotting/page_file.h"
#include "plotting/plot_output_error.h"
#include "plotting/png_writer.h"
#include "plotting/svg_writer.h"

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

// The image the screen pages are drawn into, kept from page to page: each page would
// otherwise map and zero a fresh image of several megabytes.
constexpr int KEPT_MEMORY = 32 * 1024 * 1024;

class CoverageCanvas {
 public:
  // The C library hands large freed blocks back to the kernel and maps them afresh at the
  // next page, faulting every page of them in again; drawing a page frees and takes back
  // several megabytes, so the process keeps them instead.
  CoverageCanvas() {
    mallopt(M_TRIM_THRESHOLD, KEPT_MEMORY);
    mallopt(M_MMAP_THRESHOLD, KEPT_MEMORY);
  }
  CoverageCanvas(const CoverageCanvas&) = delete;
  CoverageCanvas& operator=(const CoverageCanvas&) = delete;
  ~CoverageCanvas() {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }

  // An A8 surface of the given size with no ink on it.
  cairo_surface_t* clear(int width, int height) {
    if (surface_ == nullptr || cairo_image_surface_get_width(surface_) != width ||
        cairo_image_surface_get_height(surface_) != height) {
      if (surface_ != nullptr) cairo_surface_destroy(surface_);
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
      return surface_;  // a new surface starts clear
    }
    cairo_surface_flush(surface_);
    std::memset(cairo_image_surface_get_data(surface_), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
                    static_cast<std::size_t>(height));
    cairo_surface_mark_dirty(surface_);
    return surface_;
  }

 private:
  cairo_surface_t* surface_ = nullptr;
};

CoverageCanvas& coverage_canvas() {
  static CoverageCanvas canvas;
  return canvas;
}

// The id of each SVG page's group element numbers the drawing surfaces the page files have
// needed so far, as the files always numbered it: one for each PNG page, five for each SVG
// page, the SVG's group taking the first of its five.
class PageNumbering {
 public:
  void count_png() { ++surfaces_; }
  std::int64_t next_svg_id() {
    const std::int64_t id = surfaces_ + 1;
    surfaces_ += 5;
    return id;
  }

 private:
  std::int64_t surfaces_ = 0;
};

PageNumbering& page_numbering() {
  static PageNumbering numbering;
  return numbering;
}

// The SVG text of the page being written, its buffer kept for the next page.
std::string& svg_text() {
  static std::string text;
  return text;
}

[[noreturn]] void fail(const std::filesystem::path& file, cairo_status_t status) {
  throw PlotOutputError("cannot write page file " + file.string() + ": " +
                        cairo_status_to_string(status));
}

}  // namespace

void write_page_png(const std::vector<Stroke>& vectors, DrawableArea area, double pixels_per_inch,
                    const std::filesystem::path& file) {
  page_numbering().count_png();
  const int width = static_cast<int>(area.width * pixels_per_inch + 0.5);
  const int height = static_cast<int>(area.height * pixels_per_inch + 0.5);
  // The ink's coverage alone, one byte a pixel; paper and ink become grey levels after.
  cairo_surface_t* surface = coverage_canvas().clear(width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    fail(file, cairo_surface_status(surface));
  }
  cairo_t* cr = cairo_create(surface);
  // Cairo's fast antialiasing draws these thin strokes as smoothly as its default and in
  // about a third of the time.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  cairo_translate(cr, 0.0, area.height * pixels_per_inch);
  cairo_scale(cr, pixels_per_inch, -pixels_per_inch);
  stroke_vectors(cr, vectors);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  errno = 0;
  const bool written = write_coverage_png(file, cairo_image_surface_get_data(surface), width,
                                          height, cairo_image_surface_get_stride(surface));
  if (!written) throw page_file_error(file.string());
}

void write_page_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                    const std::filesystem::path& file) {
  SvgPageStyle style;
  style.line_width = PEN_WIDTH_INCHES;
  style.group_id = page_numbering().next_svg_id();
  std::string& text = svg_text();
  text.clear();
  append_page_svg(vectors, area, style, text);
  write_page_file(text, file);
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
