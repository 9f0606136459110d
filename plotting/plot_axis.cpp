// plot_axis: an axis line with a tick at every whole inch, the tick numbers, the label and
// the power-of-ten factor of the numbers.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "plotting/number_format.h"
#include "plotting/plot_session.h"
#include "plotting/stroke_font.h"

namespace kaldor {

namespace {

// Gaps between the ticks and the numbers and between the numbers and the label, as
// fractions of the height of the text that follows. The label's gap leaves room for the
// descenders of its lower-case letters and brackets, which face the numbers on the
// counter-clockwise side.
constexpr double NUMBER_GAP = 0.5;
constexpr double LABEL_GAP = 0.9;
// The exponent's baseline stands this fraction of the label height above the label's.
constexpr double EXPONENT_RAISE = 0.6;

}  // namespace

void PlotSession::axis(float x, float y, std::string_view label, std::int32_t count, float length,
                       float angle, float first, float step) {
  if (!drawing()) return;
  const double radians = static_cast<double>(angle) * std::numbers::pi / 180.0;
  const double cos_a = std::cos(radians);
  const double sin_a = std::sin(radians);
  // Ticks, numbers and label stand on the counter-clockwise side for a positive count.
  const double side = count >= 0 ? 1.0 : -1.0;
  const double start_x = origin_x_ + x;
  const double start_y = origin_y_ + y;
  // A point `along` inches along the axis and `up` inches towards its counter-clockwise side.
  const auto at = [&](double along, double up, float& px, float& py) {
    px = static_cast<float>(start_x + along * cos_a - up * sin_a);
    py = static_cast<float>(start_y + along * sin_a + up * cos_a);
  };

  float x0 = 0.0F;
  float y0 = 0.0F;
  float x1 = 0.0F;
  float y1 = 0.0F;
  at(0.0, 0.0, x0, y0);
  at(length, 0.0, x1, y1);
  add_vector(x0, y0, x1, y1, true);
  const double tick = style_.tick_length;
  // A tick at every whole inch from the start; no page is 1000 inches long, and holding the
  // count there keeps its conversion defined for any length (NaN gives none).
  const float reach = std::min(length + 1.0F, 1000.0F);
  const std::int32_t ticks = reach >= 1.0F ? static_cast<std::int32_t>(reach) : 0;
  for (std::int32_t k = 0; k < ticks; ++k) {
    at(k, 0.0, x0, y0);
    at(k, side * tick, x1, y1);
    add_vector(x0, y0, x1, y1, true);
  }
  pen_x_ = x1;
  pen_y_ = y1;

  const double number_height = style_.number_height;
  const bool numbers = number_height > 0.0;
  const std::int32_t e = numbers ? axis_scale_exponent(step) : 0;
  if (numbers) {
    // Dividing by a power of ten keeps exact decimals exact where multiplying by its inverse
    // would not (0.1 has no exact binary form).
    const auto scaled = [e](double v) {
      return e > 0 ? v / std::pow(10.0, e) : v * std::pow(10.0, -e);
    };
    const double scaled_first = scaled(as_written(first));
    const double scaled_step = scaled(as_written(step));
    // Baseline of the numbers, measured towards the counter-clockwise side.
    const double up = side > 0.0 ? tick + NUMBER_GAP * number_height
                                 : -(tick + NUMBER_GAP * number_height + number_height);
    for (std::int32_t k = 0; k < ticks; ++k) {
      const float value = static_cast<float>(scaled_first + k * scaled_step);
      std::string digits = format_plot_number(value, style_.decimals);
      // Each number is centred on its tick, except that the first starts at the axis's start
      // rather than reaching back before it, where the other axis of a plot numbers its
      // own first tick.
      const double width = stroke_text_width(digits, style_.number_height);
      at(std::max(k - width / 2.0, 0.0), up, x0, y0);
      add_text(x0, y0, style_.number_height, angle, std::move(digits));
    }
  }

  const std::size_t shown = std::min(label.size(), static_cast<std::size_t>(std::abs(count)));
  std::string caption(label.substr(0, shown));
  std::string exponent;
  if (e != 0) {
    caption += "  *10";
    exponent = std::to_string(e);
  }
  if (caption.empty()) return;
  const double label_height = style_.label_height;
  const double total_width = stroke_text_width(caption, style_.label_height) +
                             stroke_text_width(exponent, style_.exponent_height);
  const double band = tick + (numbers ? NUMBER_GAP * number_height + number_height : 0.0) +
                      LABEL_GAP * label_height;
  const double up = side > 0.0 ? band : -(band + label_height);
  at(length / 2.0 - total_width / 2.0, up, x0, y0);
  add_text(x0, y0, style_.label_height, angle, std::move(caption));
  if (!exponent.empty()) {
    const double raise = EXPONENT_RAISE * label_height;
    const float ex = static_cast<float>(continue_x_ - raise * sin_a);
    const float ey = static_cast<float>(continue_y_ + raise * cos_a);
    add_text(ex, ey, style_.exponent_height, angle, std::move(exponent));
  }
}

}  // namespace kaldor
