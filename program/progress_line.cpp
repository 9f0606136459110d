#include "program/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace kaldor {

namespace {

constexpr std::size_t DEFAULT_COLUMNS = 80;

std::size_t terminal_columns(int descriptor) {
  winsize size{};
  if (descriptor >= 0 && ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return DEFAULT_COLUMNS;
}

}  // namespace

std::string duration_text(std::chrono::seconds duration) {
  const std::int64_t total = duration.count() < 0 ? 0 : duration.count();
  const std::int64_t hours = total / 3600;
  const std::int64_t minutes = total / 60 % 60;
  const std::int64_t seconds = total % 60;
  if (hours > 0) return std::to_string(hours) + " h " + std::to_string(minutes) + " min";
  if (minutes > 0) return std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
  return std::to_string(seconds) + " s";
}

std::string progress_text(std::int32_t interval, std::int32_t interval_count,
                          std::int64_t substeps_done, std::int64_t substep_total,
                          std::optional<std::chrono::seconds> left, std::chrono::seconds so_far) {
  std::string text = "kaldor: interval " + std::to_string(interval) + " of " +
                     std::to_string(interval_count) + ", " + std::to_string(substeps_done) +
                     " of " + std::to_string(substep_total) + " sub-steps done, ";
  if (left && *left < std::chrono::seconds(1)) return text + "under 1 s left";
  if (left) return text + "about " + duration_text(*left) + " left";
  return text + duration_text(so_far) + " so far";
}

ProgressLine::ProgressLine(std::ostream& terminal, int columns_descriptor,
                           std::int32_t interval_count, std::int32_t substep_count, Timing timing)
    : terminal_(terminal),
      columns_descriptor_(columns_descriptor),
      interval_count_(interval_count),
      substep_total_(static_cast<std::int64_t>(interval_count < 0 ? 0 : interval_count) *
                     substep_count),
      timing_(timing),
      ticker_([this] { tick(); }) {}

ProgressLine::~ProgressLine() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  ticker_.join();
  clear();
}

void ProgressLine::computing(std::int32_t interval, std::int64_t substeps_done) {
  const Clock::time_point now = Clock::now();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) {
      running_ = true;
      stretch_start_ = now;
    }
    interval_ = interval;
    substeps_done_ = substeps_done;
    news_time_ = now;
    computed_at_news_ = computed_ + (now - stretch_start_);
    show(now);
  }
  wake_.notify_all();
}

void ProgressLine::paused() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (running_) computed_ += Clock::now() - stretch_start_;
  running_ = false;
  clear();
}

void ProgressLine::show(Clock::time_point now) {
  const Clock::duration computed = computed_ + (now - stretch_start_);
  if (!running_ || computed < timing_.show_after) return;
  // The pace of the run so far, applied to the sub-steps still to do, less the time since
  // the last news.
  std::optional<std::chrono::seconds> left;
  if (substeps_done_ > 0) {
    const double per_substep = std::chrono::duration<double>(computed_at_news_).count() /
                               static_cast<double>(substeps_done_);
    const double seconds = per_substep * static_cast<double>(substep_total_ - substeps_done_) -
                           std::chrono::duration<double>(now - news_time_).count();
    left = std::chrono::seconds(seconds > 0.0 ? static_cast<std::int64_t>(seconds + 0.5) : 0);
  }
  std::string text = progress_text(interval_, interval_count_, substeps_done_, substep_total_, left,
                                   std::chrono::duration_cast<std::chrono::seconds>(computed));
  // Within the terminal's width, so that the carriage return finds the line's start.
  const std::size_t room = terminal_columns(columns_descriptor_) - 1;
  if (text.size() > room) text.resize(room);
  const std::size_t length = text.size();
  // Blanks over what is left of a longer line before: no terminal controls needed.
  if (shown_length_ > length) text.append(shown_length_ - length, ' ');
  terminal_ << '\r' << text << '\r' << std::flush;
  shown_length_ = length;
}

void ProgressLine::clear() {
  if (shown_length_ == 0) return;
  terminal_ << '\r' << std::string(shown_length_, ' ') << '\r' << std::flush;
  shown_length_ = 0;
}

void ProgressLine::tick() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, timing_.refresh);
    if (!stopping_) show(Clock::now());
  }
}

}  // namespace kaldor
