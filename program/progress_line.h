// The progress of a long run, shown on a terminal: one line on standard error that says which
// interval is being computed, how many sub-steps of the run are done and about how long the
// rest will take, kept up to date while the run computes and cleared before anything else is
// written (the plots of an interval, a note, an error report) and at the end. It appears only
// when standard error is a terminal and the run has computed for about a second; pipes and
// files never see it, and the dialogue's transcript on standard output is untouched.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "core/terminal_line.h"

namespace kaldor {

// Where a run's computing stands, as the run sequence tells it.
class RunProgress {
 public:
  virtual ~RunProgress() = default;
  // Interval `interval` (from 1) is being computed and `substeps_done` sub-steps of the run
  // are done. May be told again within an interval as sub-steps are done.
  virtual void computing(std::int32_t interval, std::int64_t substeps_done) = 0;
  // The computing stops for now (an interval is done, or the run broke off): whatever is
  // written next starts on a clean line.
  virtual void paused() = 0;
};

// The words of the line: "interval 2 of 4, 100 of 200 sub-steps done, about 1 min 5 s left";
// without an estimate of the time left (none yet), the time computed so far instead.
std::string progress_text(std::int32_t interval, std::int32_t interval_count,
                          std::int64_t substeps_done, std::int64_t substep_total,
                          std::optional<std::chrono::seconds> left, std::chrono::seconds so_far);

class ProgressLine final : public RunProgress {
 public:
  using Clock = std::chrono::steady_clock;

  struct Timing {
    // Computing time of the run before the line appears.
    std::chrono::milliseconds show_after{1000};
    // How often the line is written again while an interval computes.
    std::chrono::milliseconds refresh{500};
  };

  // The line goes to terminal; columns_descriptor (-1: none) is the terminal whose width
  // the line is kept within (80 columns when it cannot be asked).
  ProgressLine(std::ostream& terminal, int columns_descriptor, std::int32_t interval_count,
               std::int32_t substep_count, Timing timing);
  ProgressLine(std::ostream& terminal, int columns_descriptor, std::int32_t interval_count,
               std::int32_t substep_count)
      : ProgressLine(terminal, columns_descriptor, interval_count, substep_count, Timing{}) {}
  // Clears the line.
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void computing(std::int32_t interval, std::int64_t substeps_done) override;
  void paused() override;

 private:
  // Writes the line when the run has computed long enough (the lock held).
  void show(Clock::time_point now);
  // Refreshes the line while an interval computes and no news comes.
  void tick();

  TerminalLine line_;
  std::int32_t interval_count_;
  std::int64_t substep_total_;
  Timing timing_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool running_ = false;  // an interval is being computed
  std::int32_t interval_ = 0;
  std::int64_t substeps_done_ = 0;
  // Computing time of the run before the current stretch, and when that stretch began.
  Clock::duration computed_{};
  Clock::time_point stretch_start_{};
  // The last news: when it came and the computing time by then, which with the sub-steps
  // done gives the run's pace.
  Clock::time_point news_time_{};
  Clock::duration computed_at_news_{};
  std::thread ticker_;
};

}  // namespace kaldor
