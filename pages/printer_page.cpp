// The dot-matrix printer's page: the vectors rasterised and sent as ESC/P double-density bit
// images (120 dots per inch along a print line), one band of 8 dot rows (8/72 inch) per print
// line.
//
// The page is 11 inches wide and 8 high, but an 80-column printer prints at most 8 inches
// per line, so the page goes onto the sheet turned a quarter turn anticlockwise: the page's
// top lies along the sheet's left edge and its left edge along the bottom of the sheet. The
// first print line is the page's right edge, and every print line runs from the top of the
// page (left end of the line) down to its bottom. Turning the printed sheet a quarter turn
// clockwise, so that its left edge is at the top, shows the page in landscape the way the
// screens show it. 8 inches of page height make 960 dots per line; 11 inches of page width
// make 792 dot rows, 99 print lines.
//
// Stream: ESC @ (reset), ESC A 8 (line spacing 8/72 inch, so the bands touch), then per band
// ESC L n1 n2 and n = n1 + 256 n2 column bytes (most significant bit = top pin), CR LF; an
// empty band is only CR LF and its trailing blank columns are not sent. At the end FF ejects
// the page and ESC @ restores the printer's defaults.
#include "pages/printer_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pages/page_file.h"

namespace kaldor {

namespace {

constexpr char ESC = '\x1b';

void set_dot(DotBitmap& bitmap, std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return;
  bitmap.dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
              static_cast<std::size_t>(x)] = 1;
}

}  // namespace

DotBitmap rasterise_for_printer(const std::vector<Stroke>& vectors, DrawableArea area) {
  // Upright page, but with the printer's resolutions swapped as the turn swaps them: the
  // page's width runs down the paper, its height along the print lines.
  DotBitmap bitmap;
  bitmap.width = static_cast<std::int32_t>(std::lround(area.width * PRINTER_DOTS_PER_INCH_FEED));
  bitmap.height = static_cast<std::int32_t>(std::lround(area.height * PRINTER_DOTS_PER_INCH_LINE));
  bitmap.dots.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
  // Dot centres lie half a dot inside the cell; a point on the far edge falls in the last.
  const auto column = [&](float x) {
    const auto c = static_cast<std::int32_t>(std::floor(x * PRINTER_DOTS_PER_INCH_FEED));
    return std::clamp<std::int32_t>(c, 0, bitmap.width - 1);
  };
  const auto row = [&](float y) {
    const auto r =
        static_cast<std::int32_t>(std::floor((area.height - y) * PRINTER_DOTS_PER_INCH_LINE));
    return std::clamp<std::int32_t>(r, 0, bitmap.height - 1);
  };
  for (const Stroke& v : vectors) {
    // Bresenham's line between the two end dots.
    std::int32_t x = column(v.x0);
    std::int32_t y = row(v.y0);
    const std::int32_t x1 = column(v.x1);
    const std::int32_t y1 = row(v.y1);
    const std::int32_t dx = std::abs(x1 - x);
    const std::int32_t dy = -std::abs(y1 - y);
    const std::int32_t sx = x < x1 ? 1 : -1;
    const std::int32_t sy = y < y1 ? 1 : -1;
    std::int32_t error = dx + dy;
    while (true) {
      set_dot(bitmap, x, y);
      if (x == x1 && y == y1) break;
      const std::int32_t twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x += sx;
      }
      if (twice <= dx) {
        error += dx;
        y += sy;
      }
    }
  }
  return bitmap;
}

std::string printer_stream(const DotBitmap& bitmap) {
  std::string out;
  out += ESC;
  out += '@';
  out += ESC;
  out += 'A';
  out += '\x08';
  // Band k carries page columns width - 1 - 8k (top pin) leftwards to width - 8 - 8k; its
  // column bytes follow the page's rows from the top. A page whose width is not a whole
  // number of bands leaves the lowest pins of the last band blank.
  for (std::int32_t top = bitmap.width - 1; top >= 0; top -= 8) {
    std::vector<std::uint8_t> columns(static_cast<std::size_t>(bitmap.height), 0);
    std::int32_t used = 0;
    for (std::int32_t y = 0; y < bitmap.height; ++y) {
      std::uint8_t byte = 0;
      for (std::int32_t pin = 0; pin < 8 && top - pin >= 0; ++pin) {
        if (bitmap.at(top - pin, y)) byte = static_cast<std::uint8_t>(byte | (0x80 >> pin));
      }
      columns[static_cast<std::size_t>(y)] = byte;
      if (byte != 0) used = y + 1;
    }
    if (used > 0) {
      out += ESC;
      out += 'L';
      out += static_cast<char>(used % 256);
      out += static_cast<char>(used / 256);
      out.append(reinterpret_cast<const char*>(columns.data()), static_cast<std::size_t>(used));
    }
    out += "\r\n";
  }
  out += '\f';
  out += ESC;
  out += '@';
  return out;
}

void write_printer_png(const DotBitmap& bitmap, const std::filesystem::path& png,
                       PngEncoder& encoder) {
  // The PNG shows the page the right way up and in landscape, as the screens show it (not
  // turned as on the sheet). Its dots are 1/72 inch apart across and 1/120 inch down: the
  // image repeats columns (each covers 5/3 pixel columns) so that it shows the page in its
  // true proportions, 120 pixels per inch both ways.
  const std::int32_t width = static_cast<std::int32_t>(std::lround(
      static_cast<double>(bitmap.width) * PRINTER_DOTS_PER_INCH_LINE / PRINTER_DOTS_PER_INCH_FEED));
  std::vector<std::int32_t> dot_column(static_cast<std::size_t>(width));
  for (std::int32_t x = 0; x < width; ++x) {
    dot_column[static_cast<std::size_t>(x)] =
        x * PRINTER_DOTS_PER_INCH_FEED / PRINTER_DOTS_PER_INCH_LINE;
  }
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * bitmap.height);
  for (std::int32_t y = 0; y < bitmap.height; ++y) {
    std::uint8_t* pixels = grey.data() + static_cast<std::size_t>(y) * width;
    for (std::int32_t x = 0; x < width; ++x) {
      pixels[x] = bitmap.at(dot_column[static_cast<std::size_t>(x)], y) ? 0 : 255;
    }
  }
  write_page_file_whole(png, [&](const std::filesystem::path& path) {
    return encoder.write_grey(path, grey.data(), width, bitmap.height, width);
  });
}

}  // namespace kaldor
