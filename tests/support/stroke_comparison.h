// Cairo's stroking of straight lines: the independent drawing that the tests hold the page
// writers against (the SVG text, the PNG pages' own line drawing), and a measure of how far
// a coverage image drawn another way is from Cairo's.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kaldor::test {

// The lines (anything with x0, y0, x1, y1) as one path, a subpath continued where a line
// starts at the end of the one before, stroked in black with round ends and joins.
template <typename Line>
void stroke_with_cairo(cairo_t* cr, const std::vector<Line>& lines, double line_width) {
  bool have_end = false;
  float end_x = 0.0F;
  float end_y = 0.0F;
  for (const Line& v : lines) {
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

// Ink coverage of an image, one byte a pixel row by row: 0 paper, 255 full ink.
struct Coverage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// The lines, in pixels from the top-left corner, stroked by Cairo into a coverage image
// with its fast antialiasing (as the PNG pages were drawn before they had their own drawing).
template <typename Line>
Coverage cairo_coverage(const std::vector<Line>& lines, std::int32_t width, std::int32_t height,
                        double line_width) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  stroke_with_cairo(cr, lines, line_width);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  Coverage image{width, height, {}};
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (std::int32_t y = 0; y < height; ++y) {
    image.pixels.insert(image.pixels.end(), data + y * stride, data + y * stride + width);
  }
  cairo_surface_destroy(surface);
  return image;
}

struct CoverageDifference {
  double mean_on_ink = 0.0;         // mean difference over the pixels either image inks, 0..255
  double ink_ratio = 0.0;           // total coverage, the first image's over the second's
  std::int64_t solid_on_blank = 0;  // half inked or more in one, under an eighth in the other
  std::int64_t inked = 0;           // pixels either image inks
};

inline CoverageDifference compare_coverage(const Coverage& own, const Coverage& reference) {
  CoverageDifference d;
  std::int64_t total = 0;
  std::int64_t own_ink = 0;
  std::int64_t reference_ink = 0;
  for (std::size_t k = 0; k < own.pixels.size() && k < reference.pixels.size(); ++k) {
    const std::int32_t a = own.pixels[k];
    const std::int32_t b = reference.pixels[k];
    own_ink += a;
    reference_ink += b;
    if (a == 0 && b == 0) continue;
    ++d.inked;
    total += std::abs(a - b);
    if (std::max(a, b) >= 128 && std::min(a, b) < 32) ++d.solid_on_blank;
  }
  d.mean_on_ink = d.inked > 0 ? static_cast<double>(total) / static_cast<double>(d.inked) : 0.0;
  d.ink_ratio =
      reference_ink > 0 ? static_cast<double>(own_ink) / static_cast<double>(reference_ink) : 0.0;
  return d;
}

// The tolerance the PNG pages' own line drawing is accepted within: the same amount of ink,
// a small mean difference on the lines (an eighth of full ink), and no pixel that one inks
// solidly where the other leaves paper (a line moved, lost or grown) but a handful where
// lines cross at sharp angles: Cairo covers such a pixel by the lines' union, the own
// drawing by the darker of the two.
inline void expect_close_to_cairo(const CoverageDifference& d, const char* what) {
  EXPECT_NEAR(d.ink_ratio, 1.0, 0.02) << what;
  EXPECT_LE(d.mean_on_ink, 32.0) << what;
  EXPECT_LE(d.solid_on_blank * 1000, d.inked) << what;
}

}  // namespace kaldor::test
