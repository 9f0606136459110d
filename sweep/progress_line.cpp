/*
 * Builds a study's progress line. The rate and time left appear only when this run has finished
 * samples and some time has passed.
 */
#include "sweep/progress_line.h"

#include <cstdio>

#include "core/terminal_line.h"

namespace kaldor {

std::string progress_line(const StudyProgress& progress) {
  std::string line = std::to_string(progress.finished) + " of " + std::to_string(progress.total) +
                     " samples, " + std::to_string(progress.not_ok) + " not ok";
  if (progress.run_now > 0 && progress.seconds > 0.0) {
    const double rate = static_cast<double>(progress.run_now) / progress.seconds;
    char text[48];
    std::snprintf(text, sizeof text, ", %.1f samples/s", rate);
    line += text;
    // Samples still to run in this run, over the rate: 10 left at 2 samples/s gives 5 s left.
    const std::size_t left = progress.to_run - progress.run_now;
    if (left > 0) line += ", " + time_left_text(whole_seconds(static_cast<double>(left) / rate));
  }
  return line;
}

}  // namespace kaldor
