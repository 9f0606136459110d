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

// "4", "4-9": the samples from first to last.
std::string sample_range(std::size_t first, std::size_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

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

StudyTally merge_study(const std::string& dir, const std::vector<std::string>& command_line) {
  const fs::path folder(dir);
  if (!fs::is_directory(folder)) throw KaldorError("no study folder " + dir);

  // 1. The task records, all of one study.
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

  // 2. The rows of every task table: one header, each sample once.
  std::optional<std::string> header;
  std::map<std::size_t, RunsRow> rows;
  std::map<std::size_t, fs::path> found_in;
  for (std::int32_t task : numbered_files(folder, std::regex(R"(runs_task_([0-9]+)\.csv)"))) {
    const fs::path table = study_paths(folder, task, 1).table;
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
      if (const auto other = found_in.find(row.sample); other != found_in.end()) {
        throw KaldorError("sample " + std::to_string(row.sample) + " is in both " +
                          other->second.string() + " and " + table.string() +
                          " (tables of different runs overlap)");
      }
      found_in[row.sample] = table;
      rows[row.sample] = std::move(row);
    }
  }

  // 3. No gaps: every sample in some table.
  std::string gaps;
  for (std::size_t s = 0; s < samples;) {
    if (rows.contains(s)) {
      ++s;
      continue;
    }
    std::size_t end = s;
    while (end + 1 < samples && !rows.contains(end + 1)) ++end;
    gaps += (gaps.empty() ? "" : ", ") + sample_range(s, end);
    s = end + 1;
  }
  if (!gaps.empty()) {
    std::string unfinished;
    for (std::int32_t task = 0; task < first_record.tasks; ++task) {
      if (!fs::exists(study_paths(folder, task, first_record.tasks).table)) {
        unfinished += (unfinished.empty() ? "" : ", ") + std::to_string(task);
      }
    }
    throw KaldorError(dir + ": samples " + gaps + " are in no task table" +
                      (unfinished.empty() ? std::string()
                                          : " (tasks without a table: " + unfinished +
                                                "; run them again, they continue where they "
                                                "stopped)"));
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
  for (const auto& [task, record] : records)
    merged.task_command_lines.push_back(record.command_line);
  const StudyPaths paths = study_paths(folder, 0, 0);
  write_whole_file(paths.table, table);
  write_whole_file(paths.record, study_record_text(merged));
  tally.table = paths.table.string();
  return tally;
}

}  // namespace kaldor
