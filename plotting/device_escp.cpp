// The dot-matrix printer's page: the vectors rasterised at 120 x 72 dots per inch and sent
// as ESC/P double-density bit images, one band of 8 dot rows per print line.
//
// Stream: ESC @ (reset), ESC A 8 (line spacing 8/72 inch, so the bands touch), then per band
// ESC L n1 n2 and n = n1 + 256 n2 column bytes (most significant bit = top pin), CR LF; an
// empty band is only CR LF and its trailing blank columns are not sent. At the end FF ejects
// the page and ESC @ restores the printer's defaults.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "plotting/devices.h"
#include "plotting/plot_session.h"
#include "plotting/png_writer.h"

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
  DotBitmap bitmap;
  bitmap.width = static_cast<std::int32_t>(std::lround(area.width * PRINTER_DOTS_PER_INCH_X));
  bitmap.height = static_cast<std::int32_t>(std::lround(area.height * PRINTER_DOTS_PER_INCH_Y));
  bitmap.dots.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
  // Dot centres lie half a dot inside the cell; a point on the far edge falls in the last.
  const auto column = [&](float x) {
    const auto c = static_cast<std::int32_t>(std::floor(x * PRINTER_DOTS_PER_INCH_X));
    return std::clamp<std::int32_t>(c, 0, bitmap.width - 1);
  };
  const auto row = [&](float y) {
    const auto r =
        static_cast<std::int32_t>(std::floor((area.height - y) * PRINTER_DOTS_PER_INCH_Y));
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
  for (std::int32_t top = 0; top < bitmap.height; top += 8) {
    std::vector<std::uint8_t> columns(static_cast<std::size_t>(bitmap.width), 0);
    std::int32_t used = 0;
    for (std::int32_t x = 0; x < bitmap.width; ++x) {
      std::uint8_t byte = 0;
      for (std::int32_t pin = 0; pin < 8 && top + pin < bitmap.height; ++pin) {
        if (bitmap.at(x, top + pin)) byte = static_cast<std::uint8_t>(byte | (0x80 >> pin));
      }
      columns[static_cast<std::size_t>(x)] = byte;
      if (byte != 0) used = x + 1;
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

void write_printer_page(const DotBitmap& bitmap, const std::filesystem::path& prn,
                        const std::filesystem::path& png) {
  {
    std::ofstream out(prn, std::ios::binary);
    out << printer_stream(bitmap);
    out.close();
    if (!out) throw PlotOutputError("cannot write page file " + prn.string());
  }
  // The dots of a row are 1/120 inch apart and the rows 1/72 inch: the image repeats rows
  // (each covers 5/3 pixel rows) so that it shows the page in its true proportions.
  const std::int32_t height = static_cast<std::int32_t>(std::lround(
      static_cast<double>(bitmap.height) * PRINTER_DOTS_PER_INCH_X / PRINTER_DOTS_PER_INCH_Y));
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(bitmap.width) * height);
  for (std::int32_t r = 0; r < height; ++r) {
    const std::int32_t dot_row = r * PRINTER_DOTS_PER_INCH_Y / PRINTER_DOTS_PER_INCH_X;
    std::uint8_t* pixels = grey.data() + static_cast<std::size_t>(r) * bitmap.width;
    for (std::int32_t x = 0; x < bitmap.width; ++x) {
      pixels[x] = bitmap.at(x, dot_row) ? 0 : 255;
    }
  }
  if (!write_grey_png(png, grey.data(), bitmap.width, height, bitmap.width)) {
    throw PlotOutputError("cannot write page file " + png.string());
  }
}

}  // namespace kaldor
