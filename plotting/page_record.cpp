#include "plotting/page_record.h"

#include <cstdio>
#include <string>

namespace kaldor {

namespace {

// A number with 4 decimals; a value that rounds to zero is written without a sign, so that
// golden files do not depend on the sign of a tiny rounding error.
std::string fixed4(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
  std::string text(buffer);
  if (text == "-0.0000") text = "0.0000";
  return text;
}

}  // namespace

std::string to_text(const PageRecord& page) {
  std::string text;
  for (const Stroke& s : page.strokes) {
    text += "stroke " + fixed4(s.x0) + ' ' + fixed4(s.y0) + ' ' + fixed4(s.x1) + ' ' +
            fixed4(s.y1) + '\n';
  }
  for (const TextItem& t : page.texts) {
    text += "text " + fixed4(t.x) + ' ' + fixed4(t.y) + ' ' + fixed4(t.height) + ' ' +
            fixed4(t.angle) + " \"" + t.text + "\"\n";
  }
  return text;
}

}  // namespace kaldor
