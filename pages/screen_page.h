// The screens' pages (and the plotters' previews): the device vectors as black lines on white
// paper, drawn antialiased into a PNG image (line_coverage) and written as an SVG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pages/svg_writer.h"
#include "plotting/device_codes.h"
#include "plotting/page_record.h"
#include "raster/line_coverage.h"
#include "raster/png_writer.h"

namespace kaldor {

// Resolution of the screens' PNG pages.
constexpr double SCREEN_PIXELS_PER_INCH = 200.0;
// Writes the pages' files. A writer keeps the image the lines are drawn into, its PNG
// encoder and the SVG text's buffer from page to page (each page would otherwise map and
// clear fresh megabytes); writers share nothing.
//
// The vectors are inches from the lower-left corner of the drawable area, already clipped
// to it. Both writes throw PlotOutputError when the file cannot be written.
class ScreenPageWriter {
 public:
  // Black antialiased lines on white paper, the drawable area at the given resolution.
  void write_png(const std::vector<Stroke>& vectors, DrawableArea area, double pixels_per_inch,
                 const std::filesystem::path& file);
  // The same page as SVG in points (72 per inch), exact geometry; group_id as svg_group_id
  // gives it.
  void write_svg(const std::vector<Stroke>& vectors, DrawableArea area, std::int64_t group_id,
                 const std::filesystem::path& file);

  // The encoder of the PNG files, for other pages of the same output.
  PngEncoder& png_encoder() { return png_; }

 private:
  // The image of the given resolution, made at the first page of that resolution.
  LineCoverage& coverage(double pixels_per_inch);

  std::optional<LineCoverage> coverage_;
  double coverage_pixels_per_inch_ = 0.0;
  PngEncoder png_;
  std::string svg_text_;
};

}  // namespace kaldor
