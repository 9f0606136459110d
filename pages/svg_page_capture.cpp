/*
 * Each page sent is drawn into the capture's SVG buffer, replacing the previous page's text. Its
 * kind is kept for the file name.
 */
#include "pages/svg_page_capture.h"

#include "pages/page_names.h"
#include "pages/svg_writer.h"

namespace kaldor {

void SvgPageCapture::send(const PageRecord& page, const std::vector<Stroke>& vectors,
                          const PlotDevice& device) {
  SvgPageStyle style;
  style.line_width = PEN_WIDTH_INCHES;
  style.group_id = svg_group_id(page_number_, device.screen());
  kind_ = page.kind;
  // Cleared first, since append_page_svg appends.
  svg_.clear();
  append_page_svg(vectors, device.area, style, svg_);
}

std::string SvgPageCapture::file_name(std::string_view stem) const {
  return page_file_name(stem, page_number_, kind_, "svg");
}

}  // namespace kaldor
