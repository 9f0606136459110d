// The output devices the layer accepts, their drawable areas, and the page writers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plotting/page_record.h"

namespace kaldor {

constexpr std::int32_t DEVICE_PRINTER = 1;
constexpr std::int32_t DEVICE_PLOTTER_SMALL = 20;
constexpr std::int32_t DEVICE_PLOTTER_LARGE = 30;
constexpr std::int32_t DEVICE_MONO_SCREEN = 93;
constexpr std::int32_t DEVICE_COLOUR_SCREEN = 99;

struct DrawableArea {
  float width = 0.0F;   // inches
  float height = 0.0F;  // inches
};

bool is_valid_device(std::int32_t device);
bool is_valid_port(std::int32_t port);
// The drawable area of a valid device.
DrawableArea drawable_area(std::int32_t device);

// The page writers. Each takes the page's device vectors (inches from the lower-left corner
// of the drawable area, already clipped to it) and throws PlotOutputError when a file cannot
// be written.

// Resolution of the screens' PNG pages.
constexpr double SCREEN_PIXELS_PER_INCH = 200.0;
// Width of the drawn lines, inches (about a plotter pen's line).
constexpr double PEN_WIDTH_INCHES = 0.01;

// Black antialiased lines on white paper, the drawable area at the given resolution.
void write_page_png(const std::vector<Stroke>& vectors, DrawableArea area, double pixels_per_inch,
                    const std::filesystem::path& file);
// The same page as SVG in points (72 per inch), exact geometry.
void write_page_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                    const std::filesystem::path& file);

// The page as HP-GL for pen plotter 20 or 30, 1016 plotter units per inch.
std::string page_hpgl(const std::vector<Stroke>& vectors, std::int32_t device);
void write_page_hpgl(const std::vector<Stroke>& vectors, std::int32_t device,
                     const std::filesystem::path& file);

// The dot-matrix printer. Its head lays 120 dots per inch along a print line, the paper
// moves on 1/72 inch per dot row, and a print line holds at most 8 inches (960 dots) on an
// 80-column printer. The 11 x 8 inch page is therefore printed turned a quarter turn (see
// printer_stream): the page's height runs along the print lines and its width down the paper.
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
DotBitmap rasterise_for_printer(const std::vector<Stroke>& vectors, DrawableArea area);
// The page as an ESC/P bit-image stream, printed turned a quarter turn.
std::string printer_stream(const DotBitmap& bitmap);
// Writes the stream (.prn) and a PNG of the page the right way up, its columns stretched to
// the page's true proportions.
void write_printer_page(const DotBitmap& bitmap, const std::filesystem::path& prn,
                        const std::filesystem::path& png);

}  // namespace kaldor
