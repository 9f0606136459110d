// Reading recorded pages in tests: the texts of a page, strokes compared within a tolerance
// and described for failure messages, and a field filled from a formula.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/grid.h"
#include "plotting/device_codes.h"
#include "plotting/page_record.h"
#include "plotting/stroke_font.h"

namespace kaldor::test {

// The colour screen: drawable area 8.25 x 6.0 inches, port equal to the device code.
inline const PlotDevice SCREEN(DEVICE_COLOUR_SCREEN, DEVICE_COLOUR_SCREEN);
// Every result plot puts its origin 1 inch right of and 1 inch above the page corner.
constexpr float ORIGIN = 1.0F;
constexpr float TOLERANCE = 1.0E-4F;

inline Field make_field(const std::function<float(std::int32_t, std::int32_t)>& value) {
  Field field;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) field(i, j) = value(i, j);
  }
  return field;
}

inline std::vector<std::string> texts_of(const PageRecord& page) {
  std::vector<std::string> texts;
  for (const TextItem& t : page.texts) texts.push_back(t.text);
  return texts;
}

inline float stroke_length(const Stroke& s) {
  return std::hypot(s.x1 - s.x0, s.y1 - s.y0);
}

inline bool same_stroke(const Stroke& a, const Stroke& b, float tolerance = TOLERANCE) {
  return std::fabs(a.x0 - b.x0) <= tolerance && std::fabs(a.y0 - b.y0) <= tolerance &&
         std::fabs(a.x1 - b.x1) <= tolerance && std::fabs(a.y1 - b.y1) <= tolerance;
}

inline std::string describe(const Stroke& s) {
  std::ostringstream out;
  out << "(" << s.x0 << ", " << s.y0 << ") -> (" << s.x1 << ", " << s.y1 << ")";
  return out.str();
}

// The strokes from index `first` on.
inline std::vector<Stroke> strokes_from(const PageRecord& page, std::size_t first) {
  if (first >= page.strokes.size()) return {};
  return {page.strokes.begin() + static_cast<std::ptrdiff_t>(first), page.strokes.end()};
}

// Checks that a text item continues on the line where the previous one ended.
inline void expect_continues(const TextItem& previous, const TextItem& next) {
  EXPECT_NEAR(next.x, previous.x + stroke_text_width(previous.text, previous.height), TOLERANCE)
      << '"' << next.text << "\" after \"" << previous.text << '"';
  EXPECT_FLOAT_EQ(next.y, previous.y) << '"' << next.text << '"';
}

}  // namespace kaldor::test
