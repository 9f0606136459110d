// The SVG pages are written as text by our own code; their text must stay the one Cairo's
// SVG surface writes for the same strokes, character for character, so that page files do
// not change. Each case strokes its vectors both ways and compares the two texts whole.
#include "pages/svg_writer.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/number_format.h"
#include "stroke_comparison.h"
#include "test_folder.h"

namespace kaldor {
namespace {

constexpr double LINE_WIDTH = 0.01;

// The page as Cairo's SVG surface writes it, drawn as the page writers drew it before they
// wrote the text themselves.
std::string cairo_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                      const std::filesystem::path& file) {
  cairo_surface_t* surface =
      cairo_svg_surface_create(file.c_str(), area.width * 72.0, area.height * 72.0);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_translate(cr, 0.0, as_written(area.height) * 72.0);
  cairo_scale(cr, 72.0, -72.0);
  test::stroke_with_cairo(cr, vectors, LINE_WIDTH);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Our text, with the group id Cairo happened to give its surface.
std::string own_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                    const std::string& cairo_text) {
  std::smatch id;
  SvgPageStyle style;
  style.line_width = LINE_WIDTH;
  if (std::regex_search(cairo_text, id, std::regex("<g id=\"surface([0-9]+)\">"))) {
    style.group_id = std::stoll(id[1].str());
  }
  std::string text;
  append_page_svg(vectors, area, style, text);
  return text;
}

// A polyline through the points, as pen-down moves.
void polyline(std::vector<Stroke>& vectors, const std::vector<std::pair<float, float>>& points) {
  for (std::size_t k = 1; k < points.size(); ++k) {
    vectors.push_back(
        {points[k - 1].first, points[k - 1].second, points[k].first, points[k].second});
  }
}

struct SvgCase {
  const char* name;
  DrawableArea area;
  std::vector<Stroke> vectors;
};

std::vector<SvgCase> path_cases() {
  const DrawableArea screen{8.25F, 6.0F};
  std::vector<SvgCase> cases;
  cases.push_back({"no vectors", screen, {}});
  cases.push_back({"a dot", screen, {{2.0F, 3.0F, 2.0F, 3.0F}}});
  cases.push_back(
      {"a dot, then a line from it", screen, {{2.0F, 3.0F, 2.0F, 3.0F}, {2.0F, 3.0F, 4.0F, 3.0F}}});
  SvgCase straight{"straight on, back, and around a corner", screen, {}};
  polyline(straight.vectors, {{1.0F, 1.0F},
                              {2.0F, 1.0F},
                              {3.0F, 1.0F},
                              {2.5F, 1.0F},
                              {2.5F, 2.0F},
                              {2.5F, 2.0F},
                              {2.5F, 4.0F},
                              {3.0F, 5.0F},
                              {3.5F, 6.0F}});
  cases.push_back(straight);
  cases.push_back({"separate lines and repeated moves",
                   screen,
                   {{0.0F, 0.0F, 8.25F, 6.0F},
                    {1.0F, 5.0F, 1.0F, 4.0F},
                    {1.0F, 4.0F, 1.0F, 4.0F},
                    {0.001F, 0.0004F, 0.05F, 0.0999F},
                    {7.0F, 0.0F, 7.0F, 6.0F}}});
  // Random walks on a coarse grid (many lines go on in the same direction) and anywhere,
  // on the areas of a screen and both plotters.
  std::mt19937 random(20240611U);
  for (const DrawableArea area : {screen, DrawableArea{16.3F, 10.81F}, DrawableArea{10.7F, 7.5F}}) {
    std::uniform_int_distribution<int> step(-2, 2);
    std::uniform_real_distribution<float> anywhere(0.0F, 1.0F);
    SvgCase coarse{"random walk on a coarse grid", area, {}};
    SvgCase fine{"random lines anywhere", area, {}};
    float x = area.width / 2.0F;
    float y = area.height / 2.0F;
    for (int k = 0; k < 3000; ++k) {
      const float nx = std::clamp(x + 0.125F * static_cast<float>(step(random)), 0.0F, area.width);
      const float ny = std::clamp(y + 0.125F * static_cast<float>(step(random)), 0.0F, area.height);
      coarse.vectors.push_back({x, y, nx, ny});
      x = nx;
      y = ny;
      const float fx = anywhere(random) * area.width;
      const float fy = anywhere(random) * area.height;
      if (k % 3 == 0) {
        fine.vectors.push_back({fx, fy, anywhere(random) * area.width, fy});
      } else {
        fine.vectors.push_back(
            {fx, fy, anywhere(random) * area.width, anywhere(random) * area.height});
      }
    }
    cases.push_back(coarse);
    cases.push_back(fine);
  }
  return cases;
}

TEST(SvgWriter, PagesReadAsCairosSvgSurfaceWritesThem) {
  test::TestFolder dir("kaldor_svg_writer_");
  for (const SvgCase& c : path_cases()) {
    const std::string expected = cairo_svg(c.vectors, c.area, dir / "cairo.svg");
    EXPECT_EQ(own_svg(c.vectors, c.area, expected), expected)
        << c.name << " on " << c.area.width << " x " << c.area.height;
  }
}

}  // namespace
}  // namespace kaldor
