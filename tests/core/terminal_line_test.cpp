// The progress line both programs show on a terminal: the words for a duration and a time
// left, and what the line writes when it is shown, written over and cleared.
#include "core/terminal_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace kaldor {
namespace {

using namespace std::chrono_literals;

TEST(DurationText, LargestUnitAndTheNextUnlessZero) {
  const struct {
    std::chrono::seconds duration;
    const char* text;
  } cases[] = {
      {0s, "0 s"},          {1s, "1 s"},
      {59s, "59 s"},        {60s, "1 min"},
      {65s, "1 min 5 s"},   {3599s, "59 min 59 s"},
      {3600s, "1 h"},       {3600s + 59s, "1 h"},
      {3787s, "1 h 3 min"}, {100h + 1min, "100 h 1 min"},
      {-5s, "0 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(duration_text(c.duration), c.text) << c.duration.count();
}

TEST(DurationText, TimeLeftIsRoundedToTheNearestSecondAndNeverOutOfRange) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0.0, "under 1 s left"},
      {0.49, "under 1 s left"},
      {0.5, "about 1 s left"},
      {1.45, "about 1 s left"},
      {89.6, "about 1 min 30 s left"},
      {1890.0, "about 31 min 30 s left"},
      {-3.0, "under 1 s left"},
      {std::numeric_limits<double>::quiet_NaN(), "under 1 s left"},
      // An estimate from almost no progress is held to a bound an integer can take.
      {std::numeric_limits<double>::infinity(), "about 277777777 h 46 min left"},
      {1e300, "about 277777777 h 46 min left"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(time_left_text(whole_seconds(c.seconds)), c.text) << c.seconds;
  }
}

TEST(TerminalLine, WritesOverItselfAndClearsWithBlanks) {
  std::ostringstream terminal;
  {
    TerminalLine line(terminal, -1);
    line.clear();  // nothing shown: nothing written
    EXPECT_EQ(terminal.str(), "");
    line.show("a longer line");
    line.show("short");
    line.clear();
    line.show("last");
  }
  EXPECT_EQ(terminal.str(),
            "\ra longer line\r"
            "\rshort        \r"
            "\r     \r"
            "\rlast\r"
            "\r    \r");
}

TEST(TerminalLine, KeepsWithinTheTerminalsWidth) {
  // 80 columns when the terminal cannot be asked: the text takes 79 of them, so that the
  // line never wraps and its carriage return finds its start.
  std::ostringstream terminal;
  TerminalLine line(terminal, -1);
  line.show(std::string(200, 'x'));
  EXPECT_EQ(terminal.str(), "\r" + std::string(79, 'x') + "\r");
}

}  // namespace
}  // namespace kaldor
