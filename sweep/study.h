// A study run into its folder: the base model and the design read once, the samples of the
// study (or of one task's block) not yet finished run on threads, each row kept as it
// finishes, and the runs table written in sample order at the end. Run again, it continues
// where it stopped. The study (or task) is locked while it runs (study_folder.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"

namespace kaldor {

struct SampleOutcome;

struct StudyOptions {
  std::string base_file;
  std::string design_file;
  // The texts of the base model and the design, for a program that holds them (the Python
  // module): read from these in place of the files, whose names then only name them in
  // messages and in the study's record.
  std::optional<std::string> base_text;
  std::optional<std::string> design_text;
  std::string out_dir;
  std::int32_t threads = 1;
  std::int32_t task = 0;
  std::int32_t tasks = 0;  // 0: the whole study
  bool keep_results = false;
  std::int32_t steady_window = 3;
  double until_steady = 0.0;  // 0: every sample runs to its end
  double max_seconds = 0.0;   // 0: no time limit
  // A repair: the statuses ("broke_down", "timed_out", "refused") whose rows of the finished
  // study run again; empty: no repair.
  std::vector<std::string> rerun;
  // Also write the study file (study.nc), with each interval's fields when study_fields.
  bool study_file = false;
  bool study_fields = false;
  std::vector<std::string> command_line;  // for the record
  std::string version;
  // Told what the run found and dealt with before running (a lock taken over from a dead
  // process, leftover part files removed); may be empty.
  std::function<void(const std::string&)> note;
  // When set, asked by the threads running samples (before each sample and between its
  // sub-steps); once it answers true, the samples under way are abandoned and run_study throws
  // RunStopped, the rows finished so far kept in the journal for the next call to continue.
  std::function<bool()> stop;
  // When set, told each sample's outcome as its row is kept (never by two threads at once).
  std::function<void(std::size_t, const SampleOutcome&)> sample_done;
};

// How many samples each status holds, over the rows of the table written.
struct StudyTally {
  std::size_t samples = 0;
  std::size_t ok = 0;
  std::size_t refused = 0;
  std::size_t broke_down = 0;
  std::size_t timed_out = 0;
  std::string table;  // the file written
};

struct StudyProgress {
  std::size_t total = 0;     // samples of the study or task
  std::size_t finished = 0;  // of them, finished (earlier runs included)
  std::size_t not_ok = 0;    // of the finished, refused, broken down or timed out
  std::size_t run_now = 0;   // finished by this call
  std::size_t to_run = 0;    // left to this call when it started
  double seconds = 0.0;      // since this call started running samples
};
using ProgressHandler = std::function<void(const StudyProgress&)>;

// Runs or continues the study (task: the samples dealt to it, see task_samples). Throws
// KaldorError for a base model or design that cannot be read, a folder that holds another
// study (any record in it, the whole study's or a task's, of another design, base model,
// number of samples or version; a design that is the study's with rows appended grows it, and
// a repair may change its rows' counts and --max-seconds), a study or task being run now by
// another process, rows left in the folder that are not rows of this design, and a file that
// cannot be written; throws RunStopped when options.stop stops it.
StudyTally run_study(const StudyOptions& options, const ProgressHandler& progress);

// The tally of the rows of a runs table (the status of each).
void count_status(StudyTally& tally, const std::string& status);

}  // namespace kaldor
