// A page sink that keeps the page sent last in memory as the SVG text of its page file, with
// its kind and the plotting layer's messages and notes beside it: the Python module and the
// browser page draw a run's pages without writing files, and get the bytes the page output
// writes into the SVG file of the same page (a screen's or a plotter's).
//
//   SvgPageCapture capture(number);   // the page's number in its run (plots/run_pages.h)
//   PlotSession session(capture);
//   plot_run_page(session, page, device, model, time);
//   capture.svg();  capture.file_name("body");  // body_003_velocities.svg
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/page_sink.h"

namespace kaldor {

class SvgPageCapture final : public PageSink {
 public:
  // page_number: the page's number in its run, which names its file and its SVG group.
  explicit SvgPageCapture(std::int32_t page_number) : page_number_(page_number) {}

  void message(std::string_view text) override { messages_.emplace_back(text); }
  void note(std::string_view text) override { messages_.emplace_back(text); }
  void send(const PageRecord& page, const std::vector<Stroke>& vectors,
            const PlotDevice& device) override;

  // The SVG text of the last page sent; empty before any.
  const std::string& svg() const { return svg_; }
  // Its SVG file's name as the page output names it: STEM_NNN_KIND.svg.
  std::string file_name(std::string_view stem) const;
  // The messages and notes of the plotting layer, in the order given.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::int32_t page_number_;
  std::string kind_;
  std::string svg_;
  std::vector<std::string> messages_;
};

}  // namespace kaldor
