// Round-ended lines of one width as pixel coverage.
#include "raster/line_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace kaldor {

namespace {

// The first of count pixels whose centre (index + 1/2) is at or after position: 0 when
// position is before the first centre or not a number, count when it is after the last.
std::int32_t first_centre_from(float position, std::int32_t count) {
  const float first = position - 0.5F;
  if (!(first > 0.0F)) return 0;
  if (!(first < static_cast<float>(count))) return count;
  return static_cast<std::int32_t>(std::ceil(first));
}

// The last of count pixels whose centre is at or before position: -1 when position is
// before the first centre or not a number, count - 1 when it is after the last.
std::int32_t last_centre_to(float position, std::int32_t count) {
  const float last = position - 0.5F;
  if (!(last >= 0.0F)) return -1;
  if (!(last < static_cast<float>(count - 1))) return count - 1;
  return static_cast<std::int32_t>(std::floor(last));
}

}  // namespace

LineCoverage::LineCoverage(float line_width)
    : reach_(std::max(line_width, 1.0F) * 0.5F + 0.5F),
      distance2_scale_(static_cast<float>(LEVELS) / (reach_ * reach_)) {
  // A pixel's centre at distance d from the line's centre line is covered by the line's
  // width w about as far as a straight edge at w/2 - d covers a unit square: from full
  // coverage at d <= w/2 - 1/2 down to none at d >= w/2 + 1/2.
  for (std::int32_t k = 0; k <= LEVELS; ++k) {
    const float distance = std::sqrt((static_cast<float>(k) + 0.5F) / distance2_scale_);
    const float coverage = std::clamp(reach_ - distance, 0.0F, 1.0F);
    coverage_by_distance2_[static_cast<std::size_t>(k)] =
        static_cast<std::uint8_t>(coverage * 255.0F + 0.5F);
  }
}

void LineCoverage::clear(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const Span no_ink{width, -1};
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    pixels_.assign_zeros(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    inked_.assign(static_cast<std::size_t>(height), no_ink);
    return;
  }
  // A page inks a small part of its image: clearing just that part saves touching
  // megabytes of paper.
  for (std::int32_t row = 0; row < height_; ++row) {
    Span& span = inked_[static_cast<std::size_t>(row)];
    if (span.first <= span.last) {
      std::memset(pixels_.data() + static_cast<std::size_t>(row) * width_ + span.first, 0,
                  static_cast<std::size_t>(span.last - span.first + 1));
      span = no_ink;
    }
  }
}

bool LineCoverage::clip_to_reach(float& x0, float& y0, float& x1, float& y1) const {
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
    return false;
  }
  // The line is (x0, y0) + t (dx, dy) for t from 0 to 1; each side of the box
  // -reach..width+reach by -reach..height+reach narrows the range of t (in double, where
  // the differences of any two floats are finite).
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  double enter = 0.0;
  double leave = 1.0;
  const auto keep_within = [&](double start, double step, double low, double high) {
    if (step == 0.0) return start >= low && start <= high;
    double t_low = (low - start) / step;
    double t_high = (high - start) / step;
    if (t_low > t_high) std::swap(t_low, t_high);
    enter = std::max(enter, t_low);
    leave = std::min(leave, t_high);
    return enter <= leave;
  };
  const double reach = reach_;
  if (!keep_within(x0, dx, -reach, width_ + reach)) return false;
  if (!keep_within(y0, dy, -reach, height_ + reach)) return false;
  if (enter > 0.0 || leave < 1.0) {
    const double start_x = x0;
    const double start_y = y0;
    x0 = static_cast<float>(start_x + enter * dx);
    y0 = static_cast<float>(start_y + enter * dy);
    x1 = static_cast<float>(start_x + leave * dx);
    y1 = static_cast<float>(start_y + leave * dy);
  }
  return true;
}

void LineCoverage::draw_line(float x0, float y0, float x1, float y1) {
  // 1. The part of the line within reach of the image; a line that starts or ends far
  //    off the image is shortened to it first, so that lengths stay well within floats.
  if (!clip_to_reach(x0, y0, x1, y1)) return;
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float length2 = dx * dx + dy * dy;
  const float to_fraction = length2 > 0.0F ? 1.0F / length2 : 0.0F;
  const float reach2 = reach_ * reach_;
  const float left = std::min(x0, x1) - reach_;
  const float right = std::max(x0, x1) + reach_;
  const float top = std::min(y0, y1) - reach_;
  const float bottom = std::max(y0, y1) + reach_;
  const std::int32_t first_row = first_centre_from(top, height_);
  const std::int32_t last_row = last_centre_to(bottom, height_);

  // Along a row, the line's band of half-width reach spans reach * length / |dy| either
  // side of where the centre line crosses the row. A line so nearly level that the band
  // would be wider than the image spans its whole box instead.
  const bool crosses_rows = std::abs(dy) * static_cast<float>(width_) > reach_ * std::abs(dx);
  const float half_span = crosses_rows ? reach_ * std::sqrt(length2) / std::abs(dy) : 0.0F;
  const float step_per_row = crosses_rows ? dx / dy : 0.0F;

  for (std::int32_t row = first_row; row <= last_row; ++row) {
    const float py = static_cast<float>(row) + 0.5F - y0;
    // 2. The pixels of this row that may be in reach.
    float from = left;
    float to = right;
    if (crosses_rows) {
      const float centre = x0 + step_per_row * py;
      from = std::max(from, centre - half_span);
      to = std::min(to, centre + half_span);
    }
    const std::int32_t first_column = first_centre_from(from, width_);
    const std::int32_t last_column = last_centre_to(to, width_);
    if (first_column > last_column) continue;
    Span& span = inked_[static_cast<std::size_t>(row)];
    span.first = std::min(span.first, first_column);
    span.last = std::max(span.last, last_column);
    std::uint8_t* pixels = pixels_.data() + static_cast<std::size_t>(row) * width_;

    // 3. Each pixel's squared distance from the nearest point of the line gives its
    //    coverage (none out of reach, or when the distance is not a number); the pixel
    //    keeps the larger of that and what it has. Selections rather than branches: which
    //    pixels of a row are in reach follows no pattern a processor could predict.
    constexpr auto no_ink = static_cast<float>(LEVELS);  // the table's last entry is 0
    for (std::int32_t column = first_column; column <= last_column; ++column) {
      const float px = static_cast<float>(column) + 0.5F - x0;
      const float along = std::clamp((px * dx + py * dy) * to_fraction, 0.0F, 1.0F);
      const float ex = px - along * dx;
      const float ey = py - along * dy;
      const float distance2 = ex * ex + ey * ey;
      const float level = distance2 < reach2 ? distance2 * distance2_scale_ : no_ink;
      const std::uint8_t coverage = coverage_by_distance2_[static_cast<std::size_t>(level)];
      const std::uint8_t had = pixels[column];
      pixels[column] = coverage > had ? coverage : had;
    }
  }
}

}  // namespace kaldor
