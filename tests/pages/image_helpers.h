// Reading the page files back in tests: PNG images through Cairo, and running the
// independent readers (hp2xx, rsvg-convert).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kaldor {

struct GreyImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> grey;  // 0 black .. 255 white, row by row from the top
  bool ink(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           grey[static_cast<std::size_t>(y * width + x)] < 128;
  }
  // Any ink within `radius` pixels of (x, y).
  bool ink_near(std::int32_t x, std::int32_t y, std::int32_t radius) const {
    for (std::int32_t dy = -radius; dy <= radius; ++dy) {
      for (std::int32_t dx = -radius; dx <= radius; ++dx) {
        if (ink(x + dx, y + dy)) return true;
      }
    }
    return false;
  }
};

// Loads a PNG; an empty image when it cannot be read. Transparent pixels count as white.
inline GreyImage load_png(const std::filesystem::path& file) {
  GreyImage image;
  cairo_surface_t* source = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(source);
    return image;
  }
  image.width = cairo_image_surface_get_width(source);
  image.height = cairo_image_surface_get_height(source);
  // Flatten onto white so that every format reads the same way.
  cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  cairo_t* cr = cairo_create(flat);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, source, 0.0, 0.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(flat);
  const unsigned char* data = cairo_image_surface_get_data(flat);
  const int stride = cairo_image_surface_get_stride(flat);
  image.grey.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::int32_t y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (std::int32_t x = 0; x < image.width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      image.grey[static_cast<std::size_t>(y * image.width + x)] =
          static_cast<std::uint8_t>(sum / 3);
    }
  }
  cairo_surface_destroy(flat);
  cairo_surface_destroy(source);
  return image;
}

inline bool have_program(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kaldor
