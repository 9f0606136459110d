// What one plot put on its page, as plain data: the plot session records it and hands it to
// the page output; tests read it.
//
// Positions are inches from the lower-left corner of the device's drawable area (the
// origin plot_open starts from), whatever origin shifts the plot made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaldor {

// One pen-down move, as asked for (before clipping to the drawable area).
struct Stroke {
  float x0 = 0.0F;
  float y0 = 0.0F;
  float x1 = 0.0F;
  float y1 = 0.0F;
};

// One plot_text or plot_number item (and the characters of an axis's numbers and label):
// lower-left corner of its first character, capital height, angle in degrees.
struct TextItem {
  float x = 0.0F;
  float y = 0.0F;
  float height = 0.0F;
  float angle = 0.0F;
  std::string text;
};

struct PageRecord {
  std::int32_t device = 0;
  std::int32_t port = 0;
  std::string kind;              // the name given by name_next_page, or empty
  std::vector<Stroke> strokes;   // pen strokes in drawing order (the glyphs of texts excluded)
  std::vector<TextItem> texts;   // text items in drawing order
  std::int32_t clipped = 0;      // vectors cut at the edge of the drawable area
  std::int32_t unplottable = 0;  // vectors wholly outside it, dropped
};

// A plain text form of a page, one item per line, for golden files and reading by a person:
//   stroke x0 y0 x1 y1
//   text x y height angle "characters"
// with every number written with 4 decimals.
std::string to_text(const PageRecord& page);

}  // namespace kaldor
