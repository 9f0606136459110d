// The plot session: the state of the plotting layer between plot_open and the end of the
// plot. It holds the device, port and validity of the open plot, its page record and device
// vectors, the origin, pen position, continuation point, axis style and font, and the page
// output that a finished page goes to. The drawing operations of plotting/plotting.h act on
// the current session; tests swap in a session of their own with use_plot_session.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_output.h"
#include "plotting/page_record.h"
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
  void open(std::int32_t buffer, std::int32_t port, std::int32_t device);
  void font();
  void pen(float x, float y, std::int32_t pen_code);
  void text(float x, float y, float height, std::string_view text, float angle, std::int32_t count);
  void number(float x, float y, float height, float value, float angle, std::int32_t decimals);
  void axis_style(float number_height, float label_height, float exponent_height, float tick_length,
                  std::int32_t decimals);
  void axis(float x, float y, std::string_view label, std::int32_t count, float length, float angle,
            float first, float step);

  PageOutput& output() { return output_; }

  const PageRecord& last_page() const { return last_page_; }
  // Pages ended on a valid device since the program started; numbers the page files.
  std::int32_t page_count() const { return output_.page_count(); }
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

  PageOutput output_;

  bool open_ = false;
  bool valid_ = false;
  std::int32_t device_ = 0;
  std::int32_t port_ = 0;
  DrawableArea area_;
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

// The session the drawing operations act on.
PlotSession& current_plot_session();
// Makes session the current one (null: the layer's own) and returns the previous one.
PlotSession* use_plot_session(PlotSession* session);

// The page of the plot that ended last (pen code 999) in the current session; empty before
// any.
const PageRecord& last_page();

// Configures where the current session's pages go.
void configure_plot_output(const PlotOutputOptions& options);
// Ends the current session's output to a port's device at the end of the program: closes
// the device, restoring a serial line's settings, reports the pages that could not be sent
// to it, and returns their count.
std::int32_t finish_plot_output();
// Names the kind of the current session's next page ("temperatures", ...) for its file names.
void name_next_page(std::string_view kind);
// Tells the user what the page being drawn leaves out (a note beside the dialogue).
void note_on_page(std::string_view text);

}  // namespace kaldor
