// The result pages of a run as the console program draws them on the colour screen (device
// 99), as the SVG text of its page files, with the names those files get.
//
// The pages are numbered and drawn as in a console run of the same model that asks for every
// plot (stream lines and velocities, surface heat flow, the temperature history), through
// plots/run_pages.h as the console does, and kept as their SVG files by
// pages/svg_page_capture.h as the Python module keeps them: a page made here is byte for byte
// that run's page file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plots/run_pages.h"
#include "runs/model_run.h"

namespace kaldor {

struct ClassicPageFile {
  std::string name;  // STEM_NNN_KIND.svg
  std::string svg;
  std::vector<std::string> messages;  // what the plotting layer said while drawing it
};

// The page of interval (1 .. intervals run so far) of run, its file named after stem (the
// results file's name without its extension). The history page belongs to the whole run:
// it needs a finished run with survey points, and ignores interval. Throws KaldorError for a
// page the console run would not draw.
ClassicPageFile draw_classic_page(const ModelRun& run, RunPage page, std::int32_t interval,
                                  const std::string& stem);

}  // namespace kaldor
