#include "sweep/study_merge.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>

#include "export/output_file.h"
#include "sweep/runs_table.h"
#include "sweep/study_folder.h"
#include "sweep/study_record.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

// The task numbers of the files in dir whose names match pattern (one group: the number).
std::vector<std::int32_t> numbered_files(const fs::path& dir, const std::regex& pattern) {
  std::vector<std::int32_t> numbers;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::smatch match;
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, match, pattern) && match[1].length() < 9) {
      numbers.push_back(std::stoi(match[1]));
    }
  }
  if (ec) throw KaldorError("cannot read the folder " + dir.string() + ": " + ec.message());
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

namespace {

// A task's command line with its task number changed: the command that runs another task of
// the same study.
std::string task_command(std::vector<std::string> line, std::int32_t task) {
  for (std::size_t n = 0; n < line.size(); ++n) {
    if (line[n] == "--task" && n + 1 < line.size()) line[n + 1] = std::to_string(task);
    if (line[n].starts_with("--task=")) line[n] = "--task=" + std::to_string(task);
  }
  std::string text;
  for (const std::string& word : line) {
    const bool plain =
        !word.empty() && word.find_first_of(" \t'\"\\$`;&|<>()*?") == std::string::npos;
    text += (text.empty() ? "" : " ") + (plain ? word : "'" + word + "'");
  }
  return text;
}

}  // namespace

StudyTally merge_study(const std::string& dir, const std::vector<std::string>& command_line) {
  const fs::path folder(dir);
  if (!fs::is_directory(folder)) throw KaldorError("no study folder " + dir);
  const StudyPaths whole = study_paths(folder, 0, 0);
  const FolderLock lock(whole.lock, "the study in " + dir);

  // 1. The task records, all of one study, each of the task its name says.
  const std::vector<std::int32_t> recorded =
      numbered_files(folder, std::regex(R"(study_task_([0-9]+)\.json)"));
  if (recorded.empty()) {
    throw KaldorError(dir +
                      " holds no task records (study_task_I.json): were its samples run "
                      "with --task I --tasks N?");
  }
  std::map<std::int32_t, StudyRecord> records;
  for (std::int32_t task : recorded) {
    const StudyPaths paths = study_paths(folder, task, 1);
    const StudyRecord record =
        read_study_record(read_existing_file(paths.record).value_or(""), paths.record.string());
    if (record.task != task) {
      throw KaldorError(paths.record.string() + " is the record of task " +
                        std::to_string(record.task) + ", not of task " + std::to_string(task));
    }
    if (!records.empty()) {
      const std::string fault = other_study_fault(records.begin()->second, record);
      if (!fault.empty()) {
        throw KaldorError(paths.record.string() + " is not of the same study as " +
                          study_paths(folder, records.begin()->first, 1).record.string() + ": " +
                          fault);
      }
    }
    records[task] = record;
  }
  const StudyRecord& first_record = records.begin()->second;
  const auto samples = static_cast<std::size_t>(first_record.samples);
  const std::int32_t tasks = first_record.tasks;
  // A study already in the folder is replaced only by its own tables.
  if (const std::optional<std::string> text = read_existing_file(whole.record)) {
    const StudyRecord existing = read_study_record(*text, whole.record.string());
    const std::string fault = other_design_fault(existing, first_record);
    if (!fault.empty()) {
      throw KaldorError(whole.record.string() + " is of another study than the task records (" +
                        fault +
                        "); merging would replace it: merge the tasks in a folder of "
                        "their own");
    }
  }
  // A task still running has not written its table yet, or will write it again. (The lock
  // files there are, not every task number: a damaged record may claim billions of tasks.)
  for (std::int32_t task : numbered_files(folder, std::regex(R"(runs_task_([0-9]+)\.lock)"))) {
    if (lock_is_held(study_paths(folder, task, tasks).lock)) {
      throw KaldorError("task " + std::to_string(task) + " of the study in " + dir +
                        " is running now; merge once it has ended");
    }
  }

  // 2. The rows of every task table: one header, each sample once, each the sample of the task
  //    whose record stands beside it.
  std::optional<std::string> header;
  std::map<std::size_t, RunsRow> rows;
  std::map<std::size_t, fs::path> found_in;
  for (std::int32_t task : numbered_files(folder, std::regex(R"(runs_task_([0-9]+)\.csv)"))) {
    const fs::path table = study_paths(folder, task, 1).table;
    if (!records.contains(task)) {
      throw KaldorError(table.string() + " has no record beside it (study_task_" +
                        std::to_string(task) + ".json): it is not a table of this study");
    }
    const std::string text = read_existing_file(table).value_or("");
    const std::string line = text.substr(0, text.find('\n') + 1);
    if (line.empty()) throw KaldorError(table.string() + ": empty, not a runs table");
    if (!header) header = line;
    if (line != *header) {
      throw KaldorError(table.string() + ": its header differs from the other task tables'");
    }
    for (RunsRow& row : read_runs_rows(text, table.string(), *header, true)) {
      if (row.sample >= samples) {
        throw KaldorError(table.string() + ": sample " + std::to_string(row.sample) +
                          " is beyond the study's " + std::to_string(samples) + " samples");
      }
      if (row.sample % static_cast<std::size_t>(tasks) != static_cast<std::size_t>(task)) {
        throw KaldorError(table.string() + ": sample " + std::to_string(row.sample) +
                          " is not one of task " + std::to_string(task) + "'s samples");
      }
      if (const auto other = found_in.find(row.sample); other != found_in.end()) {
        throw KaldorError("sample " + std::to_string(row.sample) + " is in both " +
                          other->second.string() + " and " + table.string() +
                          " (tables of different runs overlap)");
      }
      found_in[row.sample] = table;
      rows[row.sample] = std::move(row);
    }
  }

  // 3. No gaps: every sample in some table; the tasks that have not finished named, with the
  //    commands that run them again.
  //    Only the first few are named; the walk is bounded by the rows found, never by the
  //    counts the records claim.
  constexpr std::size_t kNamed = 20;
  const std::size_t missing = samples - rows.size();
  if (missing > 0) {
    std::string gaps;
    std::size_t named = 0;
    for (std::size_t s = 0; s < samples && named < kNamed; ++s) {
      if (rows.contains(s)) continue;
      gaps += (named++ == 0 ? "" : ", ") + std::to_string(s);
    }
    if (missing > named) gaps += " and " + std::to_string(missing - named) + " more";
    std::string unfinished;
    std::string commands;
    std::size_t tasks_named = 0;
    for (std::int32_t task = 0; task < tasks && tasks_named < kNamed; ++task) {
      if (!fs::exists(study_paths(folder, task, tasks).table)) {
        unfinished += (tasks_named++ == 0 ? "" : ", ") + std::to_string(task);
        commands += "\n  " + task_command(first_record.command_line, task);
      }
    }
    throw KaldorError(dir + ": samples " + gaps + " are in no task table" +
                      (unfinished.empty() ? std::string()
                                          : " (tasks without a table: " + unfinished +
                                                (tasks_named == kNamed ? ", ..." : "") + " of " +
                                                std::to_string(tasks) +
                                                "; run them again, they continue where they "
                                                "stopped:" +
                                                commands + "\nthen merge again)"));
  }

  // 4. The study's table and record.
  std::string table = *header;
  StudyTally tally;
  for (const auto& [s, row] : rows) {
    table += row.line;
    count_status(tally, row.status);
  }
  StudyRecord merged = first_record;
  merged.command_line = command_line;
  merged.task = 0;
  merged.tasks = 0;
  merged.runs.clear();
  for (const auto& [task, record] : records) {
    merged.task_command_lines.push_back(record.command_line);
    merged.runs.insert(merged.runs.end(), record.runs.begin(), record.runs.end());
  }
  merged.runs.push_back(this_run(command_line));
  merged.runs.back().ended = utc_now();
  write_whole_file(whole.table, table);
  write_whole_file(whole.record, study_record_text(merged));
  tally.table = whole.table.string();
  return tally;
}

}  // namespace kaldor
