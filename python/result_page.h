// One page of a recorded run as SVG text, held in memory: the page the console program writes
// as <stem>_<NNN>_<kind>.svg when it runs the same model with every plot asked for (stream
// lines and velocities both, the surface heat flow, and the history when points are
// surveyed), byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plots/run_pages.h"
#include "python/run_record.h"

namespace kaldor {

struct ResultPage {
  std::string svg;
  // What the plotting layer said while drawing: its messages (" PLOT ERROR ...") and its
  // notes on what the page leaves out.
  std::vector<std::string> notes;
};

// The page kind by the name its files carry ("temperatures", "streamlines", "velocities",
// "heatflow", "history"); throws KaldorError for any other name.
RunPage result_page_named(std::string_view kind);

// Draws `page` of interval k (1-based) of the record on the device (a screen, 93 or 99, or a
// plotter, 20 or 30: the devices whose pages the console program writes as SVG). The history
// page of interval k holds the samples up to its end. Throws KaldorError when the console
// program writes no such page.
ResultPage draw_result_page(const KeptRun& record, RunPage page, std::int32_t k,
                            std::int32_t device);

}  // namespace kaldor
