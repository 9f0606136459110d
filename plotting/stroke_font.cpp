/*
 * Turns text into pen strokes from the generated glyph table. Each character selects its glyph
 * entry, whose points are scaled from glyph units to inches by height / 21. Each point is shifted
 * by the running advance and rotated about the item's start. Widths sum the same advances with the
 * same scale.
 */
#include "plotting/stroke_font.h"

#include <cmath>
#include <numbers>

namespace kaldor {

namespace {

using stroke_font_data::GLYPH_COUNT;
using stroke_font_data::GlyphEntry;
using stroke_font_data::GLYPHS;
using stroke_font_data::PEN_UP_MARK;
using stroke_font_data::POINTS;

const GlyphEntry& glyph_for(char c) {
  // Codes below the blank or past the table fall back to '?'; a tab, code 9, gives index -23.
  std::int32_t index = static_cast<unsigned char>(c) - 32;
  if (index < 0 || index >= GLYPH_COUNT) index = '?' - 32;
  return GLYPHS[index];
}

}  // namespace

float stroke_text_width(std::string_view text, float height) {
  std::int32_t units = 0;
  for (char c : text) {
    const GlyphEntry& glyph = glyph_for(c);
    units += glyph.right - glyph.left;
  }
  // For example, advances totalling 42 units at height 0.2222 give 0.4444 inch.
  return static_cast<float>(static_cast<double>(units) * height / FONT_CAP_UNITS);
}

void append_text_strokes(const TextItem& item, std::vector<Stroke>& strokes) {
  const double scale = static_cast<double>(item.height) / FONT_CAP_UNITS;
  const double radians = static_cast<double>(item.angle) * std::numbers::pi / 180.0;
  const double cos_a = std::cos(radians);
  const double sin_a = std::sin(radians);
  // Position along the line of text, in glyph units from the item's start.
  std::int32_t advance = 0;
  for (char c : item.text) {
    const GlyphEntry& glyph = glyph_for(c);
    // The pen is lifted at the start of each glyph, so no stroke joins one glyph's last point to
    // the next glyph's first.
    bool have_last = false;
    double last_x = 0.0;
    double last_y = 0.0;
    for (std::int32_t k = 0; k < glyph.count; ++k) {
      const std::int32_t gx = POINTS[2 * (glyph.first + k)];
      const std::int32_t gy = POINTS[2 * (glyph.first + k) + 1];
      if (gx == PEN_UP_MARK && gy == PEN_UP_MARK) {
        have_last = false;
        continue;
      }
      const double u = static_cast<double>(advance + gx - glyph.left) * scale;
      // Glyph y grows downwards, so v is flipped: the baseline at 9 gives v = 0 and the capital
      // top at -12 gives 21 * scale, which is the item's height.
      const double v = static_cast<double>(FONT_BASELINE_Y - static_cast<float>(gy)) * scale;
      // This rotates (u, v) counter-clockwise by the item's angle and then adds the start point.
      const double px = item.x + u * cos_a - v * sin_a;
      const double py = item.y + u * sin_a + v * cos_a;
      if (have_last) {
        strokes.push_back({static_cast<float>(last_x), static_cast<float>(last_y),
                           static_cast<float>(px), static_cast<float>(py)});
      }
      last_x = px;
      last_y = py;
      have_last = true;
    }
    advance += glyph.right - glyph.left;
  }
}

}  // namespace kaldor
