// The screens' pages (and the plotters' previews): the device vectors as black lines on white
// paper, drawn antialiased into a PNG image and written as an SVG file.
#include "pages/screen_page.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pages/page_file.h"
#include "pages/svg_writer.h"

namespace kaldor {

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
  write_page_file_whole(file, [&](const std::filesystem::path& path) {
    return png_.write_coverage(path, image.data(), width, height, width);
  });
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

}  // namespace kaldor
