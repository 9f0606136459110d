// The record a study keeps beside its runs table (study.json; study_task_I.json for one task
// of a split study): KALDOR's version, the command line, the base model's text and file, the
// design file and its SHA-256, the number of samples and, for a task, which of how many; and
// every run into the folder: its command line, host, start and end, and Slurm job.
// A rerun into the same folder reads it to make sure it continues the same study.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldor {

// One run of kaldor-sweep on the study (or task): every call that ran samples into the folder,
// and the merge, in the order they ran.
struct StudyRun {
  std::vector<std::string> command_line;
  std::string host;
  std::string started;  // UTC, ISO 8601: 2026-05-01T12:00:00Z
  std::string ended;    // "" while it runs, or when it was stopped
  // The Slurm job it ran in ("" outside Slurm): SLURM_JOB_ID, SLURM_ARRAY_JOB_ID,
  // SLURM_ARRAY_TASK_ID.
  std::string slurm_job_id;
  std::string slurm_array_job_id;
  std::string slurm_array_task_id;
};

// The run of this process now: its host, the time and the Slurm job it is in.
StudyRun this_run(const std::vector<std::string>& command_line);
// The time now, UTC, ISO 8601.
std::string utc_now();
// The same to the microsecond (2026-05-01T12:00:00.123456Z): the start of a repair, which
// tells its rows in the attempts table from those of a repair made within the same second.
std::string utc_now_microseconds();

// A growth of the study: its design took rows appended at the end (the earlier rows, base
// model, version and way of running unchanged), and only the new samples were run.
struct StudyGrowth {
  std::int64_t previous_samples = 0;
  std::string previous_design_sha256;
  std::string time;  // UTC, ISO 8601
};

// A repair: the rows of a finished study with the given statuses run again with the settings
// of its command line; the rows they replaced went to the attempts table (runs_attempts.csv).
// ended is "" until every one of its samples has its new row in the table.
struct StudyRepair {
  std::vector<std::string> command_line;
  std::vector<std::string> statuses;
  std::vector<std::int64_t> samples;  // the samples run again, in sample order
  std::string previous_design_sha256;
  double previous_max_seconds = 0.0;
  // To the microsecond (utc_now_microseconds): the attempts table tells the rows this repair
  // replaced by it.
  std::string started;
  std::string ended;
};

struct StudyRecord {
  std::string version;
  std::vector<std::string> command_line;
  std::string base_model_file;
  std::string base_model;  // the text of the model data file the samples start from
  std::string design_file;
  std::string design_sha256;
  std::int64_t samples = 0;
  std::int32_t task = 0;
  std::int32_t tasks = 0;  // 0: the study was not split into tasks
  // How its samples were run (--steady-window, --until-steady, --max-seconds; 0: not asked).
  // A record without them (an older study) read as the defaults.
  std::int32_t steady_window = 3;
  double until_steady = 0.0;
  double max_seconds = 0.0;
  // A merged study: the command line of each task, in task order.
  std::vector<std::vector<std::string>> task_command_lines;
  // Every run into the folder, appended on each resume (the tasks' runs and the merge's, for a
  // merged study). The command_line above is the latest's.
  std::vector<StudyRun> runs;
  // The growths and repairs of the study, in the order they were made (none: left out of
  // the record).
  std::vector<StudyGrowth> growths;
  std::vector<StudyRepair> repairs;
};

std::string study_record_text(const StudyRecord& record);

// Throws KaldorError naming source when the text is not a study record.
StudyRecord read_study_record(std::string_view text, const std::string& source);

// Why a folder holding `existing` cannot take `wanted` ("" when it is the same study: the same
// version, base model, design, number of samples, way of running its samples and split into
// tasks).
std::string other_study_fault(const StudyRecord& existing, const StudyRecord& wanted);

// Why `existing` is not a record of the same study as `wanted` at all: the same as
// other_study_fault without the split into tasks ("" when it is the same study).
std::string other_design_fault(const StudyRecord& existing, const StudyRecord& wanted);

// other_study_fault's answer for everything but the design and its number of samples, and
// for --max-seconds when `time_limit_may_change` (a repair may give its samples another).
std::string other_settings_fault(const StudyRecord& existing, const StudyRecord& wanted,
                                 bool time_limit_may_change);

}  // namespace kaldor
