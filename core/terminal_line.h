// A line of progress on a terminal, rewritten in place and cleared before anything else is
// written there, and the words for the durations it shows. The console's long run and a
// study's samples both show their progress this way.
#pragma once

#include <sys/ioctl.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace kaldor {

// A duration in its largest unit and, unless it is zero, the next one below: "0 s", "59 s",
// "1 min", "1 min 5 s", "1 h", "2 h 3 min" (seconds are not shown beside hours). A negative
// duration reads "0 s".
inline std::string duration_text(std::chrono::seconds duration) {
  const std::int64_t total = duration.count() < 0 ? 0 : duration.count();
  const std::int64_t hours = total / 3600;
  const std::int64_t minutes = total / 60 % 60;
  const std::int64_t seconds = total % 60;
  const auto part = [](std::int64_t whole, const char* unit, std::int64_t below,
                       const char* below_unit) {
    std::string text = std::to_string(whole) + unit;
    if (below > 0) text += " " + std::to_string(below) + below_unit;
    return text;
  };
  if (hours > 0) return part(hours, " h", minutes, " min");
  if (minutes > 0) return part(minutes, " min", seconds, " s");
  return std::to_string(seconds) + " s";
}

// An estimate in seconds as whole seconds, to the nearest. Nothing below zero (an estimate
// overtaken by the clock) and nothing beyond about 30,000 years (an estimate from almost no
// progress, or NaN), so that the conversion to an integer is defined for every value.
inline std::chrono::seconds whole_seconds(double seconds) {
  constexpr double kLongest = 1.0e12;
  if (!(seconds > 0.0)) return std::chrono::seconds(0);
  return std::chrono::seconds(static_cast<std::int64_t>(std::round(std::fmin(seconds, kLongest))));
}

// "about 3 min 5 s left"; "under 1 s left" when the estimate rounds to nothing.
inline std::string time_left_text(std::chrono::seconds left) {
  if (left < std::chrono::seconds(1)) return "under 1 s left";
  return "about " + duration_text(left) + " left";
}

// One line on a terminal, each text written over the one before it: a carriage return, the
// text, blanks over what is left of a longer text before, and a carriage return, so that the
// cursor stays at the line's start and needs no terminal controls. Cleared (written over
// with blanks) by clear() and when it goes.
class TerminalLine {
 public:
  // columns_descriptor (-1: none) is the terminal whose width each text is cut to, so that
  // the line never wraps and the carriage return finds its start (80 columns when it cannot
  // be asked).
  TerminalLine(std::ostream& terminal, int columns_descriptor)
      : terminal_(terminal), columns_descriptor_(columns_descriptor) {}
  ~TerminalLine() { clear(); }
  TerminalLine(const TerminalLine&) = delete;
  TerminalLine& operator=(const TerminalLine&) = delete;

  void show(std::string text) {
    const std::size_t room = columns() - 1;
    if (text.size() > room) text.resize(room);
    const std::size_t length = text.size();
    if (shown_length_ > length) text.append(shown_length_ - length, ' ');
    terminal_ << '\r' << text << '\r' << std::flush;
    shown_length_ = length;
  }

  void clear() {
    if (shown_length_ == 0) return;
    terminal_ << '\r' << std::string(shown_length_, ' ') << '\r' << std::flush;
    shown_length_ = 0;
  }

 private:
  std::size_t columns() const {
    winsize size{};
    if (columns_descriptor_ >= 0 && ::ioctl(columns_descriptor_, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
      return size.ws_col;
    }
    return 80;
  }

  std::ostream& terminal_;
  int columns_descriptor_;
  std::size_t shown_length_ = 0;  // characters of the line on the terminal (0: none)
};

}  // namespace kaldor
