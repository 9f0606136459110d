#include "program/progress_line.h"

#include "core/part_file.h"

namespace kaldor {

std::string progress_text(std::int32_t interval, std::int32_t interval_count,
                          std::int64_t substeps_done, std::int64_t substep_total,
                          std::optional<std::chrono::seconds> left, std::chrono::seconds so_far) {
  std::string text = "kaldor: interval " + std::to_string(interval) + " of " +
                     std::to_string(interval_count) + ", " + std::to_string(substeps_done) +
                     " of " + std::to_string(substep_total) + " sub-steps done, ";
  if (left) return text + time_left_text(*left);
  return text + duration_text(so_far) + " so far";
}

ProgressLine::ProgressLine(std::ostream& terminal, int columns_descriptor,
                           std::int32_t interval_count, std::int32_t substep_count, Timing timing)
    : line_(terminal, columns_descriptor),
      interval_count_(interval_count),
      substep_total_(static_cast<std::int64_t>(interval_count < 0 ? 0 : interval_count) *
                     substep_count),
      timing_(timing),
      ticker_([this] {
        // The program's signals go to the thread that writes its files.
        hold_termination_signals_on_this_thread();
        tick();
      }) {}

ProgressLine::~ProgressLine() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  ticker_.join();
  line_.clear();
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
  line_.clear();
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
    left = whole_seconds(seconds);
  }
  line_.show(progress_text(interval_, interval_count_, substeps_done_, substep_total_, left,
                           std::chrono::duration_cast<std::chrono::seconds>(computed)));
}

void ProgressLine::tick() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // Only when no news came for a whole refresh: news shows the line itself, and a second
    // writing of the same words right after it would only race with a pause that follows.
    const bool quiet = wake_.wait_for(lock, timing_.refresh) == std::cv_status::timeout;
    if (quiet && !stopping_) show(Clock::now());
  }
}

}  // namespace kaldor
