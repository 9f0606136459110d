// The plot session: opening a plot, pen moves, texts and numbers, and the end of the page.
#include "plotting/plot_session.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <utility>

#include "plotting/clipping.h"
#include "plotting/device_codes.h"
#include "plotting/number_format.h"
#include "plotting/pen_codes.h"
#include "plotting/stroke_font.h"

namespace kaldor {

namespace {

std::string right_aligned(std::int32_t value, std::int32_t columns) {
  std::ostringstream out;
  out << std::setw(columns) << value;
  return out.str();
}

}  // namespace

void PlotSession::open(const PlotDevice& device) {
  open_ = true;
  device_ = device;
  valid_ = device.valid();
  if (device.kind == DeviceKind::none) {
    sink_->message(" PLOT ERROR #1 INVALID DEVICE = " + right_aligned(device.device, 6));
  }
  if (!device.port_valid) {
    sink_->message(" PLOT ERROR #2 INVALID I/O PORT = " + right_aligned(device.port, 6));
  }
  font_ = 1;
  style_ = AxisStyle{};
  origin_x_ = origin_y_ = 0.0F;
  pen_x_ = pen_y_ = 0.0F;
  continue_x_ = continue_y_ = 0.0F;
  overflowed_ = false;
  page_ = PageRecord{};
  page_.device = device.device;
  page_.port = device.port;
  vectors_.clear();
}

void PlotSession::font() {
  // Font 2 is the Simplex stroke font; font 1, the fallback when a plot does not choose,
  // draws with the same glyphs.
  if (drawing()) font_ = 2;
}

void PlotSession::pen(float x, float y, std::int32_t pen_code) {
  if (!open_) return;
  if (pen_code == PEN_END_PLOT) {
    end_page();
    return;
  }
  if (!valid_) return;
  const float to_x = origin_x_ + x;
  const float to_y = origin_y_ + y;
  switch (pen_code) {
    case PEN_DOWN:
    case PEN_DOWN_ORIGIN:
      add_vector(pen_x_, pen_y_, to_x, to_y, true);
      break;
    case PEN_UP:
    case PEN_UP_ORIGIN:
      break;
    default:
      return;  // not a pen code: the pen stays where it is
  }
  pen_x_ = to_x;
  pen_y_ = to_y;
  if (pen_code < 0) {
    origin_x_ = to_x;
    origin_y_ = to_y;
  }
}

void PlotSession::add_vector(float x0, float y0, float x1, float y1, bool pen_stroke) {
  Stroke vector{x0, y0, x1, y1};
  const ClipResult clip = clip_to_area(vector, device_.area.width, device_.area.height);
  if (clip == ClipResult::outside) ++page_.unplottable;
  if (clip == ClipResult::clipped) ++page_.clipped;
  if (static_cast<std::int32_t>(vectors_.size()) >= MAX_PAGE_VECTORS) {
    overflowed_ = true;
    return;
  }
  // The page record keeps pen strokes as asked, also those the device cannot draw.
  if (pen_stroke) page_.strokes.push_back({x0, y0, x1, y1});
  if (clip != ClipResult::outside) vectors_.push_back(vector);
}

void PlotSession::add_text(float x, float y, float height, float angle, std::string text) {
  TextItem item{x, y, height, angle, std::move(text)};
  const float width = stroke_text_width(item.text, height);
  const double radians = static_cast<double>(angle) * std::numbers::pi / 180.0;
  continue_x_ = static_cast<float>(x + width * std::cos(radians));
  continue_y_ = static_cast<float>(y + width * std::sin(radians));
  std::vector<Stroke> glyphs;
  append_text_strokes(item, glyphs);
  for (const Stroke& g : glyphs) add_vector(g.x0, g.y0, g.x1, g.y1, false);
  page_.texts.push_back(std::move(item));
}

void PlotSession::text(float x, float y, float height, std::string_view text, float angle,
                       std::int32_t count) {
  if (!drawing()) return;
  const std::size_t shown = count <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(count));
  add_text(resolve_x(x), resolve_y(y), height, angle, std::string(text.substr(0, shown)));
}

void PlotSession::number(float x, float y, float height, float value, float angle,
                         std::int32_t decimals) {
  if (!drawing()) return;
  add_text(resolve_x(x), resolve_y(y), height, angle, format_plot_number(value, decimals));
}

void PlotSession::axis_style(float number_height, float label_height, float exponent_height,
                             float tick_length, std::int32_t decimals) {
  if (!drawing()) return;
  style_.number_height = number_height;
  style_.label_height = label_height > 0.0F ? label_height : 0.2222F;
  style_.exponent_height = exponent_height > 0.0F ? exponent_height : 0.1111F;
  style_.tick_length = tick_length > 0.0F ? tick_length : 0.0F;
  style_.decimals = decimals;
}

void PlotSession::end_page() {
  open_ = false;
  std::string kind = std::move(next_kind_);
  next_kind_.clear();
  // 1. A plot on an invalid device or port leaves an empty page and sends nothing.
  if (!valid_) {
    if (!device_.port_valid) ++pages_without_port_;
    last_vectors_.clear();
    last_page_ = PageRecord{};
    last_page_.device = device_.device;
    last_page_.port = device_.port;
    return;
  }
  // 2. The counts of vectors the device could not draw as asked.
  if (page_.clipped != 0) {
    sink_->message(" PLOT ERROR #5 " + right_aligned(page_.clipped, 5) + " CLIPPED VECTORS");
  }
  if (page_.unplottable != 0) {
    sink_->message(" PLOT ERROR #4 " + right_aligned(page_.unplottable, 5) +
                   " UNPLOTTABLE VECTORS");
  }
  if (overflowed_) sink_->message(" PLOT ERROR #3 SIZE LIMIT EXCEEDED ON PLOT TEMPORARY FILE");
  // 3. The page becomes the last page, and goes to its device.
  page_.kind = std::move(kind);
  last_page_ = std::move(page_);
  page_ = PageRecord{};
  last_vectors_.swap(vectors_);
  vectors_.clear();
  ++page_count_;
  sink_->send(last_page_, last_vectors_, device_);
}

}  // namespace kaldor
