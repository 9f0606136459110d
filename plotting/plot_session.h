// The plot session: the state of the plotting layer between plot_open and the end of the
// plot. It holds the device of the open plot, its page record and device vectors, the
// origin, pen position, continuation point, axis style and font, and the sink that a
// finished page goes to. The drawing operations of plotting/plotting.h are given the
// session they act on; every run has a session of its own, and sessions share nothing, so
// that runs on different threads never meet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_record.h"
#include "plotting/page_sink.h"
#include "plotting/pen_codes.h"

namespace kaldor {

// Most vectors one page holds (pen strokes and glyph strokes together).
constexpr std::int32_t MAX_PAGE_VECTORS = 200000;

struct AxisStyle {
  float number_height = 0.2222F;
  float label_height = 0.2222F;
  float exponent_height = 0.1111F;
  float tick_length = 0.1111F;
  std::int32_t decimals = 2;
};

class PlotSession {
 public:
  // Finished pages and messages go to sink, which must outlive the session.
  explicit PlotSession(PageSink& sink) : sink_(&sink) {}
  PlotSession(const PlotSession&) = delete;
  PlotSession& operator=(const PlotSession&) = delete;

  void open(const PlotDevice& device);
  void font();
  void pen(float x, float y, std::int32_t pen_code);
  void text(float x, float y, float height, std::string_view text, float angle, std::int32_t count);
  void number(float x, float y, float height, float value, float angle, std::int32_t decimals);
  void axis_style(float number_height, float label_height, float exponent_height, float tick_length,
                  std::int32_t decimals);
  void axis(float x, float y, std::string_view label, std::int32_t count, float length, float angle,
            float first, float step);

  // Names the kind of the next page ("temperatures", ...) for its file names.
  void name_next_page(std::string_view kind) { next_kind_ = kind; }
  // Tells the user what the page being drawn leaves out (a note beside the dialogue).
  void note(std::string_view text) { sink_->note(text); }

  // The page of the plot that ended last (pen code 999); empty before any.
  const PageRecord& last_page() const { return last_page_; }
  // Pages ended on a valid device by this session.
  std::int32_t page_count() const { return page_count_; }
  // Pages ended on a port code that names no port, which were therefore not drawn.
  std::int32_t pages_without_port() const { return pages_without_port_; }
  bool plot_open() const { return open_; }
  // The open page's vectors as the device draws them: clipped to the drawable area, the
  // glyphs of texts included.
  const std::vector<Stroke>& device_vectors() const { return vectors_; }
  // The device vectors of the page that ended last, as its device drew them.
  const std::vector<Stroke>& last_device_vectors() const { return last_vectors_; }

 private:
  bool drawing() const { return open_ && valid_; }
  void add_vector(float x0, float y0, float x1, float y1, bool pen_stroke);
  // Records a text item at absolute page position and moves the continuation point to its end.
  void add_text(float x, float y, float height, float angle, std::string text);
  float resolve_x(float x) const { return x == CONTINUE ? continue_x_ : origin_x_ + x; }
  float resolve_y(float y) const { return y == CONTINUE ? continue_y_ : origin_y_ + y; }
  void end_page();

  PageSink* sink_;
  std::string next_kind_;
  std::int32_t page_count_ = 0;
  std::int32_t pages_without_port_ = 0;

  bool open_ = false;
  bool valid_ = false;
  PlotDevice device_;
  std::int32_t font_ = 1;
  AxisStyle style_;
  float origin_x_ = 0.0F;
  float origin_y_ = 0.0F;
  float pen_x_ = 0.0F;
  float pen_y_ = 0.0F;
  float continue_x_ = 0.0F;
  float continue_y_ = 0.0F;
  bool overflowed_ = false;
  PageRecord page_;
  std::vector<Stroke> vectors_;
  PageRecord last_page_;
  std::vector<Stroke> last_vectors_;
};

}  // namespace kaldor
