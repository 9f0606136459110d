// The screens' own line drawing held against Cairo's stroker, which drew the PNG pages
// before: the same lines (2 pixels wide, round ends and joins, Cairo's fast antialiasing)
// through both, compared pixel by pixel within a tolerance.
#include "plotting/line_coverage.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "cairo_strokes.h"
#include "plotting/page_record.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"
#include "test_page.h"

namespace kaldor {
namespace {

constexpr float LINE_WIDTH = 2.0F;  // a screen page's pen at 200 pixels per inch

struct Coverage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
  std::int32_t at(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
};

// The lines as one Cairo path, stroked as the PNG pages were stroked.
Coverage cairo_coverage(const std::vector<Stroke>& lines, std::int32_t width, std::int32_t height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  stroke_with_cairo(cr, lines, LINE_WIDTH);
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

Coverage own_coverage(const std::vector<Stroke>& lines, std::int32_t width, std::int32_t height) {
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(width, height);
  for (const Stroke& s : lines) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  return Coverage{width, height,
                  std::vector<std::uint8_t>(canvas.data(),
                                            canvas.data() + static_cast<std::size_t>(width) *
                                                                static_cast<std::size_t>(height))};
}

struct Difference {
  double mean_on_ink = 0.0;         // mean difference over pixels either draws on
  double ink_ratio = 0.0;           // total coverage, own over Cairo's
  std::int64_t solid_on_blank = 0;  // half inked or more by one, under an eighth by the other
  std::int64_t inked = 0;           // pixels either draws on
};

Difference compare(const Coverage& own, const Coverage& cairo) {
  Difference d;
  std::int64_t inked = 0;
  std::int64_t total = 0;
  std::int64_t own_ink = 0;
  std::int64_t cairo_ink = 0;
  for (std::size_t k = 0; k < own.pixels.size(); ++k) {
    const std::int32_t a = own.pixels[k];
    const std::int32_t b = cairo.pixels[k];
    own_ink += a;
    cairo_ink += b;
    if (a == 0 && b == 0) continue;
    const std::int32_t diff = std::abs(a - b);
    ++inked;
    total += diff;
    if (std::max(a, b) >= 128 && std::min(a, b) < 32) ++d.solid_on_blank;
  }
  d.inked = inked;
  d.mean_on_ink = inked > 0 ? static_cast<double>(total) / static_cast<double>(inked) : 0.0;
  d.ink_ratio = cairo_ink > 0 ? static_cast<double>(own_ink) / static_cast<double>(cairo_ink) : 0.0;
  return d;
}

std::vector<Stroke> fan() {
  std::vector<Stroke> lines;
  for (std::int32_t k = 0; k < 72; ++k) {
    const double a = k * 5.0 * std::numbers::pi / 180.0 + 0.013;
    lines.push_back({150.3F, 150.7F, static_cast<float>(150.3 + 130.0 * std::cos(a)),
                     static_cast<float>(150.7 + 130.0 * std::sin(a))});
  }
  return lines;
}

std::vector<Stroke> contours() {
  std::vector<Stroke> lines;
  for (std::int32_t c = 0; c < 12; ++c) {
    const double cx = 50.0 + (c % 4) * 70.0;
    const double cy = 50.0 + (c / 4) * 90.0;
    const double r = 20.0 + 2.3 * c;
    double x = cx + r;
    double y = cy;
    for (std::int32_t k = 1; k <= 50; ++k) {
      const double a = k * 2.0 * std::numbers::pi / 50.0;
      const double nx = cx + r * std::cos(a);
      const double ny = cy + r * 0.8 * std::sin(a);
      lines.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(nx),
                       static_cast<float>(ny)});
      x = nx;
      y = ny;
    }
  }
  return lines;
}

std::vector<Stroke> dots_and_edges() {
  std::vector<Stroke> lines;
  for (std::int32_t k = 0; k < 20; ++k) {
    const float x = 10.25F + 13.7F * static_cast<float>(k);
    lines.push_back({x, 20.5F, x, 20.5F});         // a pen-down dot
    lines.push_back({x, 40.0F, x + 0.3F, 40.2F});  // a very short move
  }
  lines.push_back({-30.0F, 100.0F, 330.0F, 120.0F});  // runs off both sides
  lines.push_back({0.0F, 0.0F, 300.0F, 0.0F});        // along the top edge
  lines.push_back({299.0F, -5.0F, 299.0F, 305.0F});   // along the right edge
  lines.push_back({100.0F, 200.0F, 200.0F, 200.0F});  // level
  lines.push_back({100.0F, 220.5F, 200.0F, 220.5F});  // level, between pixel rows
  lines.push_back({120.0F, 150.0F, 120.0F, 260.0F});  // upright
  return lines;
}

// The test page of every drawing operation on the screen, in pixels.
std::vector<Stroke> test_page_lines() {
  PlotSession session;
  PlotSession* previous = use_plot_session(&session);
  PlotOutputOptions options;
  options.write_files = false;
  test::RecordingConsole console;
  options.console = &console;
  configure_plot_output(options);
  draw_test_page(99);
  use_plot_session(previous);
  std::vector<Stroke> lines;
  for (const Stroke& s : session.last_device_vectors()) {
    lines.push_back({s.x0 * 200.0F, (6.0F - s.y0) * 200.0F, s.x1 * 200.0F, (6.0F - s.y1) * 200.0F});
  }
  return lines;
}

// The PNG pages were drawn by Cairo until its stroking became most of a page's cost. The
// own drawing is accepted where it matches Cairo's as closely as two antialiasing methods
// can: the same amount of ink, a small mean difference on the lines, and no pixel that one
// inks solidly where the other leaves paper (a line moved, lost or grown). Where lines cross
// at a sharp angle Cairo covers a pixel by their union and the own drawing by the darker of
// the two, so a fan's centre differs in a handful of pixels.
TEST(LineCoverageTest, DrawsAsCairoStrokesWithinATolerance) {
  struct Case {
    const char* name;
    std::vector<Stroke> lines;
    std::int32_t width;
    std::int32_t height;
  };
  const Case cases[] = {
      {"fan of 72 lines", fan(), 300, 300},
      {"contour-like polylines", contours(), 300, 300},
      {"dots, short moves, lines along and off the edges", dots_and_edges(), 300, 300},
      {"test page", test_page_lines(), 1650, 1200},
  };
  for (const Case& c : cases) {
    const Coverage own = own_coverage(c.lines, c.width, c.height);
    const Difference d = compare(own, cairo_coverage(c.lines, c.width, c.height));
    EXPECT_NEAR(d.ink_ratio, 1.0, 0.02) << c.name;
    EXPECT_LE(d.mean_on_ink, 32.0) << c.name;  // an eighth of full ink
    EXPECT_LE(d.solid_on_blank * 1000, d.inked) << c.name;
  }
}

// What a single line leaves, pixel by pixel, for a 2-pixel pen.
TEST(LineCoverageTest, InksTheLineAndNothingOutOfReach) {
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(40, 30);
  canvas.draw_line(5.0F, 10.5F, 30.0F, 10.5F);  // along the centres of row 10
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(canvas.data()[y * canvas.width() + x]);
  };
  struct Pixel {
    std::int32_t x;
    std::int32_t y;
    std::int32_t coverage;
  };
  // One pixel from the centre line: the pen's edge halves it. Two: paper.
  for (const Pixel p : {Pixel{15, 10, 255}, Pixel{15, 9, 128}, Pixel{15, 11, 128}, Pixel{15, 8, 0},
                        Pixel{15, 12, 0}, Pixel{2, 10, 0}, Pixel{33, 10, 0}}) {
    EXPECT_NEAR(at(p.x, p.y), p.coverage, 4) << p.x << ", " << p.y;
  }
  // The round ends reach half the pen's width beyond each end point.
  EXPECT_GT(at(5, 10), 128);
  EXPECT_GT(at(30, 10), 0);
  EXPECT_EQ(at(31, 10), 0);
}

// A pen put down without moving leaves a round dot, the same on each side of its centre.
TEST(LineCoverageTest, DrawsAPenDownMoveAsARoundDot) {
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(20, 20);
  canvas.draw_line(10.0F, 10.0F, 10.0F, 10.0F);  // a pixel corner
  const std::uint8_t* p = canvas.data();
  const auto at = [&](std::int32_t x, std::int32_t y) { return p[y * 20 + x]; };
  EXPECT_GT(at(10, 10), 128);
  for (const auto& [x, y] : {std::pair{9, 9}, std::pair{10, 9}, std::pair{9, 10}}) {
    EXPECT_EQ(at(x, y), at(10, 10));
  }
  EXPECT_EQ(at(8, 10), at(11, 10));
  EXPECT_EQ(at(10, 8), at(10, 11));
  EXPECT_EQ(at(12, 10), 0);
}

// The image is kept and only its inked part cleared: a second image must match one drawn
// on fresh memory, and a change of size starts clean.
TEST(LineCoverageTest, ClearingLeavesNoInkOfTheLastImage) {
  const std::vector<Stroke> first = contours();
  const std::vector<Stroke> second = fan();
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(300, 300);
  for (const Stroke& s : first) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  canvas.clear(300, 300);
  for (const Stroke& s : second) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  const Coverage fresh = own_coverage(second, 300, 300);
  EXPECT_TRUE(std::equal(fresh.pixels.begin(), fresh.pixels.end(), canvas.data()));

  canvas.clear(200, 100);
  EXPECT_TRUE(
      std::all_of(canvas.data(), canvas.data() + 200 * 100, [](std::uint8_t v) { return v == 0; }));
}

// Lines wholly off the image or not numbers leave the image as it was (and the sanitizer
// build checks that no conversion overflows on the way, even for lines as long as floats
// go); a line that starts far away but crosses the image inks its part of it.
TEST(LineCoverageTest, LinesOffTheImageOrNotNumbersLeaveNoInk) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Stroke nothing[] = {
      {-50.0F, -50.0F, -10.0F, -40.0F}, {60.0F, 10.0F, 90.0F, 10.0F},
      {10.0F, 45.0F, 10.0F, 99.0F},     {nan, 10.0F, 20.0F, 10.0F},
      {10.0F, 10.0F, 20.0F, nan},       {inf, 10.0F, inf, 20.0F},
      {-inf, -inf, -inf, inf},          {3e38F, -3e38F, 3e38F, 3e38F},
      {-3e38F, 80.0F, 3e38F, 80.0F},
  };
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(50, 40);
  for (const Stroke& s : nothing) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  EXPECT_TRUE(
      std::all_of(canvas.data(), canvas.data() + 50 * 40, [](std::uint8_t v) { return v == 0; }));

  canvas.draw_line(-1e6F, 20.5F, 1e6F, 20.5F);
  canvas.draw_line(25.5F, -3e6F, 25.5F, 2e6F);
  canvas.draw_line(-3e38F, 3e38F, 3e38F, -3e38F);  // crosses, but no float says where
  for (std::int32_t x = 0; x < 50; ++x) EXPECT_EQ(canvas.data()[20 * 50 + x], 255) << x;
  for (std::int32_t y = 0; y < 40; ++y) EXPECT_EQ(canvas.data()[y * 50 + 25], 255) << y;
}

}  // namespace
}  // namespace kaldor
