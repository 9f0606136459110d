#include "sweep/progress_line.h"

#include <cmath>
#include <cstdio>

namespace kaldor {

namespace {

std::string duration_text(double seconds) {
  char text[48];
  if (seconds < 90.0) {
    std::snprintf(text, sizeof text, "%.0f s", std::ceil(seconds));
  } else if (seconds < 5400.0) {
    std::snprintf(text, sizeof text, "%.0f min", std::ceil(seconds / 60.0));
  } else {
    std::snprintf(text, sizeof text, "%.1f h", seconds / 3600.0);
  }
  return text;
}

}  // namespace

std::string progress_line(const StudyProgress& progress) {
  std::string line = std::to_string(progress.finished) + " of " + std::to_string(progress.total) +
                     " samples, " + std::to_string(progress.not_ok) + " not ok";
  if (progress.run_now > 0 && progress.seconds > 0.0) {
    const double rate = static_cast<double>(progress.run_now) / progress.seconds;
    char text[48];
    std::snprintf(text, sizeof text, ", %.1f samples/s", rate);
    line += text;
    const std::size_t left = progress.to_run - progress.run_now;
    if (left > 0) line += ", about " + duration_text(static_cast<double>(left) / rate) + " left";
  }
  return line;
}

}  // namespace kaldor
