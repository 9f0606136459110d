// A page sink that keeps the SVG text of the page that ended last in memory, as the screens'
// SVG page file would hold it, with the plotting layer's messages and notes beside it: the
// page draws result pages without writing a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/page_sink.h"

namespace kaldor {

class SvgPageCapture : public PageSink {
 public:
  // group_id: the number in the id of the page's group element (svg_group_id).
  explicit SvgPageCapture(std::int64_t group_id) : group_id_(group_id) {}

  void message(std::string_view text) override { messages_.emplace_back(text); }
  void note(std::string_view text) override { messages_.emplace_back(text); }
  void send(const PageRecord& page, const std::vector<Stroke>& vectors,
            const PlotDevice& device) override;

  // The SVG text of the last page sent; empty before any.
  const std::string& svg() const { return svg_; }
  // The messages and notes of the plotting layer, in the order given.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::int64_t group_id_;
  std::string svg_;
  std::vector<std::string> messages_;
};

}  // namespace kaldor
