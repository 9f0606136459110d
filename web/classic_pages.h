// The result pages of a run as the console program draws them on the colour screen (device
// 99), as the SVG text of its page files, with the names those files get.
//
// The console numbers its pages in the order it draws them, and the number is part of the
// file name and of the SVG text. Here they are numbered as in a console run of the same model
// that asks for every plot (stream lines and velocities, surface heat flow, the temperature
// history): after each interval the isotherms, the stream lines, the velocities and the heat
// flow (an impermeable section has no flow pages: the isotherms and the heat flow alone),
// after the last interval the history. A page made here is then byte for byte that run's
// page file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runs/model_run.h"

namespace kaldor {

enum class ClassicPage { temperatures, streamlines, velocities, heatflow, history };

// The page of a kind as the page files name it ("temperatures", "streamlines",
// "velocities", "heatflow", "history"); none for any other name.
std::optional<ClassicPage> classic_page_named(std::string_view kind);

struct ClassicPageFile {
  std::string name;  // STEM_NNN_KIND.svg
  std::string svg;
  std::vector<std::string> messages;  // what the plotting layer said while drawing it
};

// The page of interval (1 .. intervals run so far) of run, its file named after stem (the
// results file's name without its extension). The history page belongs to the whole run:
// it needs a finished run with survey points, and ignores interval. Throws KaldorError for a
// page the console run would not draw.
ClassicPageFile draw_classic_page(const ModelRun& run, ClassicPage page, std::int32_t interval,
                                  const std::string& stem);

}  // namespace kaldor
