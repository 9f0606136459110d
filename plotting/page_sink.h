// Where a plot session's finished pages go, and its messages: the page output in the program
// (files, devices, the console's texts and waits), a recorder in tests.
#pragma once

#include <string_view>
#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_record.h"

namespace kaldor {

class PageSink {
 public:
  virtual ~PageSink() = default;
  // One line of the plotting layer's messages (" PLOT ERROR ...").
  virtual void message(std::string_view text) = 0;
  // A note on what the page being drawn leaves out, beside the dialogue.
  virtual void note(std::string_view text) = 0;
  // A page ended on a valid device: its record (named), the vectors as the device draws
  // them (clipped to its drawable area, the glyphs of texts included), and the device.
  virtual void send(const PageRecord& page, const std::vector<Stroke>& vectors,
                    const PlotDevice& device) = 0;
};

}  // namespace kaldor
