// The progress line of a long run: its words, and what it writes to the terminal while an
// interval computes and when the computing stops.
#include "program/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kaldor {
namespace {

using namespace std::chrono_literals;

TEST(ProgressText, IntervalSubStepsAndTimeLeft) {
  EXPECT_EQ(progress_text(2, 4, 100, 200, 65s, 3s),
            "kaldor: interval 2 of 4, 100 of 200 sub-steps done, about 1 min 5 s left");
  EXPECT_EQ(progress_text(1, 1, 0, 30000, std::nullopt, 12s),
            "kaldor: interval 1 of 1, 0 of 30000 sub-steps done, 12 s so far");
  EXPECT_EQ(progress_text(4, 4, 300, 400, 0s, 9s),
            "kaldor: interval 4 of 4, 300 of 400 sub-steps done, under 1 s left");
  EXPECT_EQ(progress_text(3, 4, 250, 400, 3600s + 180s + 7s, 9s),
            "kaldor: interval 3 of 4, 250 of 400 sub-steps done, about 1 h 3 min left");
}

// A progress line writing to a string, seen whole once it has gone (its ticker stopped).
std::string written(ProgressLine::Timing timing, void (*run)(ProgressLine&)) {
  std::ostringstream terminal;
  {
    ProgressLine line(terminal, -1, 4, 20, timing);
    run(line);
  }
  return terminal.str();
}

TEST(ProgressLine, ShownWhileComputingAndClearedWhenItStops) {
  const std::string shown = written({0ms, 1h}, [](ProgressLine& line) {
    line.computing(1, 0);
    line.paused();
    line.computing(2, 20);
  });
  // Interval 1: no pace known yet. Interval 2: the pace of interval 1 (how long it took
  // depends on the machine, so only the start of that line is fixed). Each line is written
  // over with blanks before anything else, and at the end.
  const std::string first = "kaldor: interval 1 of 4, 0 of 80 sub-steps done, 0 s so far";
  const std::string start = "\r" + first + "\r\r" + std::string(first.size(), ' ') + "\r\r";
  ASSERT_EQ(shown.substr(0, start.size()), start);
  const std::string rest = shown.substr(start.size());
  const std::size_t end = rest.find('\r');
  ASSERT_NE(end, std::string::npos) << rest;
  const std::string second = rest.substr(0, end);
  EXPECT_EQ(second.rfind("kaldor: interval 2 of 4, 20 of 80 sub-steps done, ", 0), 0U) << second;
  EXPECT_NE(second.find(" left"), std::string::npos) << second;
  EXPECT_EQ(rest.substr(end), "\r\r" + std::string(second.size(), ' ') + "\r");
}

TEST(ProgressLine, AShortRunShowsNothing) {
  const std::string shown = written({1h, 1h}, [](ProgressLine& line) {
    for (std::int32_t k = 1; k <= 4; ++k) {
      line.computing(k, (k - 1) * 20);
      line.paused();
    }
  });
  EXPECT_EQ(shown, "");
}

TEST(ProgressLine, KeepsWithinTheTerminalsWidth) {
  std::ostringstream terminal;
  {
    ProgressLine line(terminal, -1, 999, 99999, {0ms, 1h});
    line.computing(999, 99'999LL * 998);
  }
  // 80 columns when the terminal cannot be asked: the line takes 79 of them.
  const std::string shown = terminal.str();
  const std::size_t end = shown.find('\r', 1);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(end - 1, 79U) << shown;
}

}  // namespace
}  // namespace kaldor
