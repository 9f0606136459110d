#include "sweep/study.h"

#include <chrono>
#include <map>

#include "export/output_file.h"
#include "formats/model_loading.h"
#include "sweep/design_table.h"
#include "sweep/runs_table.h"
#include "sweep/sample_pool.h"
#include "sweep/sha256.h"
#include "sweep/study_folder.h"
#include "sweep/study_record.h"

namespace kaldor {

namespace fs = std::filesystem;

std::size_t block_start(std::size_t samples, std::int32_t task, std::int32_t tasks) {
  if (tasks <= 0) return task <= 0 ? 0 : samples;
  return samples * static_cast<std::size_t>(task) / static_cast<std::size_t>(tasks);
}

void count_status(StudyTally& tally, const std::string& status) {
  ++tally.samples;
  if (status == "ok") {
    ++tally.ok;
  } else if (status == "broke_down") {
    ++tally.broke_down;
  } else {
    ++tally.refused;
  }
}

namespace {

std::string read_input(const std::string& name, const char* what) {
  std::optional<std::string> text = read_existing_file(name);
  if (!text || fs::is_directory(name)) {
    throw KaldorError("cannot open the " + std::string(what) + " " + name);
  }
  return std::move(*text);
}

// Checks the folder's record against this study's and writes this call's.
void claim_folder(const StudyPaths& paths, const StudyRecord& record) {
  if (const std::optional<std::string> text = read_existing_file(paths.record)) {
    const StudyRecord existing = read_study_record(*text, paths.record.string());
    const std::string fault = other_study_fault(existing, record);
    if (!fault.empty()) {
      throw KaldorError(paths.record.string() + " belongs to another study: " + fault +
                        "; choose another folder with --out");
    }
  }
  write_whole_file(paths.record, study_record_text(record));
}

// The rows already finished, by sample: those of the table and then the journal (a later row
// of a sample replaces an earlier one), within [first, last).
std::map<std::size_t, RunsRow> finished_rows(const StudyPaths& paths, const std::string& header,
                                             std::size_t first, std::size_t last) {
  std::map<std::size_t, RunsRow> rows;
  const auto take = [&](std::vector<RunsRow> read) {
    for (RunsRow& row : read) {
      if (row.sample >= first && row.sample < last) rows[row.sample] = std::move(row);
    }
  };
  if (const std::optional<std::string> table = read_existing_file(paths.table)) {
    take(read_runs_rows(*table, paths.table.string(), header, true));
  }
  if (std::optional<std::string> journal = read_existing_file(paths.journal)) {
    // Only whole lines: a killed study may have left half a row at the end.
    journal->erase(journal->rfind('\n') == std::string::npos ? 0 : journal->rfind('\n') + 1);
    take(read_runs_rows(*journal, paths.journal.string(), header, false));
  }
  return rows;
}

}  // namespace

StudyTally run_study(const StudyOptions& options, const ProgressHandler& progress) {
  // 1. The base model and the design, each read once.
  ModelState base_model;
  const ModelHeader base = load_model_file(options.base_file, base_model);
  const std::string design_text = read_input(options.design_file, "design file");
  const DesignTable design = read_design(design_text, options.design_file);

  // 2. The folder, which must hold this study or none.
  StudyRecord record;
  record.version = options.version;
  record.command_line = options.command_line;
  record.base_model_file = options.base_file;
  record.base_model = model_text(base);
  record.design_file = options.design_file;
  record.design_sha256 = sha256_hex(design_text);
  record.samples = static_cast<std::int64_t>(design.sample_count());
  record.task = options.task;
  record.tasks = options.tasks;
  const StudyPaths paths = study_paths(options.out_dir, options.task, options.tasks);
  make_folder(options.out_dir);
  if (options.keep_results) make_folder(paths.results);
  claim_folder(paths, record);

  // 3. What is left of this block: the samples without a row, and with --keep-results those
  //    whose results file is missing.
  const std::size_t first = block_start(design.sample_count(), options.task, options.tasks);
  const std::size_t last = block_start(design.sample_count(), options.task + 1, options.tasks);
  const std::string header = runs_table_header(design);
  std::map<std::size_t, RunsRow> rows = finished_rows(paths, header, first, last);
  std::vector<std::size_t> pending;
  std::vector<bool> to_run(last - first, false);
  for (std::size_t s = first; s < last; ++s) {
    const auto found = rows.find(s);
    const bool has_results = found != rows.end() && found->second.status != "refused";
    if (found == rows.end() ||
        (options.keep_results && has_results && !fs::exists(results_path(paths, s)))) {
      pending.push_back(s);
      to_run[s - first] = true;
    }
  }

  // 4. The samples left, each row kept as it finishes.
  StudyProgress state;
  state.total = last - first;
  state.to_run = pending.size();
  for (const auto& [s, row] : rows) {
    if (to_run[s - first]) continue;
    ++state.finished;
    if (row.status != "ok") ++state.not_ok;
  }
  if (progress) progress(state);
  Journal journal(paths.journal);
  const auto start = std::chrono::steady_clock::now();
  run_samples(base, design, pending, options.threads, options.keep_results,
              [&](std::size_t s, SampleOutcome& outcome) {
                if (options.keep_results && !outcome.results.empty()) {
                  write_whole_file(results_path(paths, s), outcome.results);
                }
                RunsRow row{s, status_name(outcome.status), runs_table_row(design, s, outcome)};
                journal.append(row.line);
                rows[s] = std::move(row);
                ++state.finished;
                ++state.run_now;
                if (outcome.status != SampleStatus::kOk) ++state.not_ok;
                state.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (progress) progress(state);
              });

  // 5. The table in sample order; the journal is no longer needed.
  std::string table = header;
  StudyTally tally;
  for (const auto& [s, row] : rows) {
    table += row.line;
    count_status(tally, row.status);
  }
  write_whole_file(paths.table, table);
  journal.remove();
  tally.table = paths.table.string();
  return tally;
}

}  // namespace kaldor
