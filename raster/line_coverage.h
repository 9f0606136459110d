// The ink of a page's pen lines as one coverage byte a pixel (0 = paper, 255 = full ink):
// straight lines of one width with round ends, antialiased by each pixel centre's distance
// from the line. Where lines meet or cross, a pixel keeps the larger of their coverages, so
// a polyline shows no seams at its joints.
//
// This draws the screens' PNG pages. It is a small special case of a general stroker: every
// line of a page has the same width and round ends, so each pixel needs only its distance
// from one segment, and nothing is built per page but the pixels themselves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "raster/page_memory.h"

namespace kaldor {

class LineCoverage {
 public:
  // Every line drawn afterwards is line_width pixels wide (at least one pixel).
  explicit LineCoverage(float line_width);

  // Makes the image width x height pixels with no ink on it. Its memory is kept from image
  // to image, and only the pixels the last image inked are cleared again.
  void clear(std::int32_t width, std::int32_t height);

  // Draws the line from (x0, y0) to (x1, y1), in pixels from the image's top-left corner
  // (a pixel's centre is at its index plus one half). A line of length 0 is a round dot.
  // What falls outside the image is left out.
  void draw_line(float x0, float y0, float x1, float y1);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  // Row-major, width() bytes a row.
  const std::uint8_t* data() const { return pixels_.data(); }

 private:
  // Coverage by the squared distance of a pixel's centre from the line, in LEVELS steps
  // from 0 to reach_ squared.
  static constexpr std::int32_t LEVELS = 1024;

  // Shortens the line to the part within reach of the image; false when none is, or when
  // an end is not a finite number.
  bool clip_to_reach(float& x0, float& y0, float& x1, float& y1) const;

  float reach_;            // half the width plus half a pixel: no ink beyond it
  float distance2_scale_;  // squared distance to coverage-table index
  std::array<std::uint8_t, LEVELS + 1> coverage_by_distance2_{};
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PageMemory pixels_;
  // The columns of each row that lines may have inked since the image was cleared:
  // first..last, empty when first > last.
  struct Span {
    std::int32_t first;
    std::int32_t last;
  };
  std::vector<Span> inked_;
};

}  // namespace kaldor
