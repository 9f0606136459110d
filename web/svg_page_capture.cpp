/*
 * Turns each page sent into its SVG text, kept in svg_ in place of the previous page's.
 */
#include "web/svg_page_capture.h"

#include "pages/svg_writer.h"

namespace kaldor {

void SvgPageCapture::send(const PageRecord& /*page*/, const std::vector<Stroke>& vectors,
                          const PlotDevice& device) {
  SvgPageStyle style;
  style.group_id = group_id_;
  // Cleared first, since append_page_svg adds to the string.
  svg_.clear();
  append_page_svg(vectors, device.area, style, svg_);
}

}  // namespace kaldor
