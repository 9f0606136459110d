// The plot's stroke font: the Hershey Simplex Roman glyphs, turned into a table at build
// time (tools/jhf_to_cpp.cpp). Text becomes pen strokes, so every device draws the same
// glyphs and the layer knows the width of every text.
//
// Glyph units: x grows to the right, y grows downwards; the baseline is at y = 9 and the top
// of the capitals at y = -12, so a capital is 21 units high.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "plotting/page_record.h"

namespace kaldor {

namespace stroke_font_data {

struct GlyphEntry {
  std::int32_t left;   // left bound: the glyph's origin
  std::int32_t right;  // right bound: the next glyph's origin
  std::int32_t first;  // first point in POINTS (counted in x, y pairs)
  std::int32_t count;  // number of points
};

// A point with both coordinates equal to this lifts the pen.
constexpr std::int32_t PEN_UP_MARK = -128;

extern const std::int32_t GLYPH_COUNT;  // glyphs for the codes 32, 33, ... in order
extern const std::int32_t POINTS[];     // x, y pairs of every glyph
extern const GlyphEntry GLYPHS[];

}  // namespace stroke_font_data

constexpr float FONT_CAP_UNITS = 21.0F;
constexpr float FONT_BASELINE_Y = 9.0F;

// Width in inches of text at the given capital height: the sum of the glyph advances.
float stroke_text_width(std::string_view text, float height);

// Appends the glyph strokes of a text item, in page inches, to strokes. Characters the font
// lacks are drawn as '?'.
void append_text_strokes(const TextItem& item, std::vector<Stroke>& strokes);

}  // namespace kaldor
