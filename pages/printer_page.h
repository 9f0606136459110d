// The dot-matrix printer's pages. Its head lays 120 dots per inch along a print line, the
// paper moves on 1/72 inch per dot row, and a print line holds at most 8 inches (960 dots)
// on an 80-column printer. The 11 x 8 inch page is therefore printed turned a quarter turn
// (see printer_stream): the page's height runs along the print lines and its width down the
// paper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_record.h"
#include "raster/png_writer.h"

namespace kaldor {

constexpr std::int32_t PRINTER_DOTS_PER_INCH_LINE = 120;  // along a print line
constexpr std::int32_t PRINTER_DOTS_PER_INCH_FEED = 72;   // down the paper
constexpr std::int32_t PRINTER_LINE_DOTS = 960;           // the longest print line

// The printer's page the right way up, one bit per dot, row 0 at the top of the page. Since
// the page is printed turned, its dots are 1/72 inch apart across the page (x) and 1/120
// inch apart down it (y).
struct DotBitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> dots;  // width x height, row by row; 1 = ink
  bool at(std::int32_t x, std::int32_t y) const {
    return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] != 0;
  }
};

// The vectors (inches from the lower-left corner of the drawable area, clipped to it) as dots.
DotBitmap rasterise_for_printer(const std::vector<Stroke>& vectors, DrawableArea area);
// The page as an ESC/P bit-image stream, printed turned a quarter turn.
std::string printer_stream(const DotBitmap& bitmap);
// Writes a PNG of the page the right way up, its columns stretched to the page's true
// proportions, through the encoder. Throws PlotOutputError when the file cannot be written.
void write_printer_png(const DotBitmap& bitmap, const std::filesystem::path& png,
                       PngEncoder& encoder);

}  // namespace kaldor
