#include "sweep/study.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>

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

void count_status(StudyTally& tally, const std::string& status) {
  ++tally.samples;
  if (status == "ok") {
    ++tally.ok;
  } else if (status == "broke_down") {
    ++tally.broke_down;
  } else if (status == "timed_out") {
    ++tally.timed_out;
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

// Checks every record in the folder against this study's and writes this call's, with the runs
// of the record already there (this call's run appended to them). The record
// of this very run (the whole study's, or this task's) must match in everything, the split
// into tasks included; the others (the whole study's beside a task's, other tasks') must be of
// the same study: a task of another design run into a finished study's folder would otherwise
// be merged over it.
void claim_folder(const fs::path& dir, const StudyPaths& paths, StudyRecord& record) {
  static const std::regex record_name(R"(study(_task_[0-9]+)?\.json)");
  std::error_code ec;
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (std::regex_match(entry.path().filename().string(), record_name)) {
      found.push_back(entry.path());
    }
  }
  if (ec) throw KaldorError("cannot read the folder " + dir.string() + ": " + ec.message());
  std::sort(found.begin(), found.end());
  for (const fs::path& file : found) {
    const std::optional<std::string> text = read_existing_file(file);
    if (!text) continue;
    const StudyRecord existing = read_study_record(*text, file.string());
    const bool own = file.filename() == paths.record.filename();
    std::string fault =
        own ? other_study_fault(existing, record) : other_design_fault(existing, record);
    if (fault.empty() && !own && existing.tasks > 0 && record.tasks > 0 &&
        existing.tasks != record.tasks) {
      fault = "it was split into " + std::to_string(existing.tasks) + " tasks, not " +
              std::to_string(record.tasks);
    }
    if (!fault.empty()) {
      throw KaldorError(file.string() + " belongs to another study: " + fault +
                        "; choose another folder with --out");
    }
    if (own) {
      std::vector<StudyRun> runs = existing.runs;
      runs.insert(runs.end(), record.runs.begin(), record.runs.end());
      record.runs = std::move(runs);
    }
  }
  write_whole_file(paths.record, study_record_text(record));
}

std::string trimmed_cell(const std::string& cell) {
  const std::size_t first = cell.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

// The rows of a table or journal must be rows of this design: each the sample of this run and
// the design's own cells for it (a journal left beside no record may be of another design).
void check_rows(const std::vector<RunsRow>& rows, const DesignTable& design,
                const std::vector<bool>& mine, const std::string& source) {
  for (const RunsRow& row : rows) {
    const std::string place = source + ", line " + std::to_string(row.line_number) + ": ";
    if (row.sample >= design.sample_count()) {
      throw KaldorError(place + "sample " + std::to_string(row.sample) + " is beyond the " +
                        std::to_string(design.sample_count()) + " samples of " + design.source +
                        "; these rows are of another design: move " + source +
                        " away, or run this design into another folder with --out");
    }
    if (!mine[row.sample]) {
      throw KaldorError(place + "sample " + std::to_string(row.sample) +
                        " is not one of this run's samples (another split into tasks?); move " +
                        source + " away, or choose another folder with --out");
    }
    const CsvRecord& cells = design.rows[row.sample];
    for (std::size_t c = 0; c < design.columns.size(); ++c) {
      const std::string wanted = trimmed_cell(cells.fields[c]);
      if (row.fields[2 + c] != wanted) {
        throw KaldorError(place + "sample " + std::to_string(row.sample) + " was run with " +
                          design.columns[c] + " \"" + row.fields[2 + c] + "\", but " +
                          design.source + " gives it \"" + wanted +
                          "\"; these rows are of another design: move " + source +
                          " away, or run this design into another folder with --out");
      }
    }
  }
}

// The rows already finished, by sample: those of the table and then the journal (a later row
// of a sample replaces an earlier one), each checked against the design.
std::map<std::size_t, RunsRow> finished_rows(const StudyPaths& paths, const DesignTable& design,
                                             const std::string& header,
                                             const std::vector<bool>& mine) {
  std::map<std::size_t, RunsRow> rows;
  const auto take = [&](std::vector<RunsRow> read, const std::string& source) {
    check_rows(read, design, mine, source);
    for (RunsRow& row : read) rows[row.sample] = std::move(row);
  };
  if (const std::optional<std::string> table = read_existing_file(paths.table)) {
    take(read_runs_rows(*table, paths.table.string(), header, true), paths.table.string());
  }
  if (std::optional<std::string> journal = read_existing_file(paths.journal)) {
    // Only whole lines: a killed study may have left half a row at the end.
    journal->erase(journal->rfind('\n') == std::string::npos ? 0 : journal->rfind('\n') + 1);
    take(read_runs_rows(*journal, paths.journal.string(), header, false), paths.journal.string());
  }
  return rows;
}

}  // namespace

StudyTally run_study(const StudyOptions& options, const ProgressHandler& progress) {
  // 1. The base model and the design, each read once.
  ModelState base_model;
  const ModelHeader base = options.base_text
                               ? load_model_text(*options.base_text, options.base_file, base_model)
                               : load_model_file(options.base_file, base_model);
  const std::string design_text =
      options.design_text ? *options.design_text : read_input(options.design_file, "design file");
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
  record.steady_window = options.steady_window;
  record.until_steady = options.until_steady;
  record.max_seconds = options.max_seconds;
  record.runs.push_back(this_run(options.command_line));
  const StudyPaths paths = study_paths(options.out_dir, options.task, options.tasks);
  make_folder(options.out_dir);
  const FolderLock lock(paths.lock, options.tasks > 0 ? "task " + std::to_string(options.task) +
                                                            " of the study in " + options.out_dir
                                                      : "the study in " + options.out_dir);
  const auto note = [&](const std::string& text) {
    if (options.note) options.note(text);
  };
  if (!lock.stale_holder().empty()) {
    note("took over " + paths.lock.string() + " from " + lock.stale_holder() +
         ", which ended without releasing it");
  }
  if (options.keep_results) make_folder(paths.results);
  claim_folder(options.out_dir, paths, record);
  // The design itself beside the table, for a study folder that is moved without it.
  const fs::path design_copy = fs::path(options.out_dir) / "study_design.csv";
  if (read_existing_file(design_copy) != design_text) write_whole_file(design_copy, design_text);

  // 3. What is left of this run's samples: those without a row, and with --keep-results those
  //    whose results file is missing. The part files of results killed before they were
  //    complete go.
  const std::vector<std::size_t> samples =
      task_samples(design.sample_count(), options.task, options.tasks);
  std::vector<bool> mine(design.sample_count(), false);
  for (const std::size_t s : samples) mine[s] = true;
  if (const std::size_t parts = remove_leftover_parts(
          paths.results, [&](std::size_t s) { return s < mine.size() && mine[s]; })) {
    note("removed " + std::to_string(parts) + " part " + (parts == 1 ? "file" : "files") +
         " of results files that an earlier run was killed writing");
  }
  const std::string header = runs_table_header(design);
  std::map<std::size_t, RunsRow> rows = finished_rows(paths, design, header, mine);
  std::vector<std::size_t> pending;
  std::vector<bool> to_run(design.sample_count(), false);
  for (const std::size_t s : samples) {
    const auto found = rows.find(s);
    const bool has_results = found != rows.end() && found->second.status != "refused";
    if (found == rows.end() ||
        (options.keep_results && has_results && !fs::exists(results_path(paths, s)))) {
      pending.push_back(s);
      to_run[s] = true;
    }
  }

  // 4. The samples left, each row kept as it finishes.
  StudyProgress state;
  state.total = samples.size();
  state.to_run = pending.size();
  for (const auto& [s, row] : rows) {
    if (to_run[s]) continue;
    ++state.finished;
    if (row.status != "ok") ++state.not_ok;
  }
  if (progress) progress(state);
  Journal journal(paths.journal);
  const auto start = std::chrono::steady_clock::now();
  SampleOptions sample_options;
  sample_options.keep_results = options.keep_results;
  sample_options.steady_window = options.steady_window;
  sample_options.until_steady = options.until_steady;
  sample_options.max_seconds = options.max_seconds;
  sample_options.stop = options.stop;
  run_samples(base, design, pending, options.threads, sample_options,
              [&](std::size_t s, SampleOutcome& outcome) {
                if (options.keep_results && !outcome.results.empty()) {
                  write_whole_file(results_path(paths, s), outcome.results);
                }
                RunsRow row;
                row.sample = s;
                row.status = status_name(outcome.status);
                row.line = runs_table_row(design, s, outcome);
                journal.append(row.line);
                rows[s] = std::move(row);
                if (options.sample_done) options.sample_done(s, outcome);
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
  record.runs.back().ended = utc_now();
  write_whole_file(paths.record, study_record_text(record));
  tally.table = paths.table.string();
  return tally;
}

}  // namespace kaldor
