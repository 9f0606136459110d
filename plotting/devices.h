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

// The dot-matrix printer's page: one bit per dot, 120 dots per inch across and 72 dots per
// inch down, row 0 at the top of the page.
constexpr std::int32_t PRINTER_DOTS_PER_INCH_X = 120;
constexpr std::int32_t PRINTER_DOTS_PER_INCH_Y = 72;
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
// The bitmap as an ESC/P bit-image stream.
std::string printer_stream(const DotBitmap& bitmap);
// Writes the stream (.prn) and a PNG of the bitmap with its rows stretched to the page's
// true proportions.
void write_printer_page(const DotBitmap& bitmap, const std::filesystem::path& prn,
                        const std::filesystem::path& png);

}  // namespace kaldor
