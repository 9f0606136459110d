#include "sweep/study.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>

#include "export/output_file.h"
#include "formats/model_loading.h"
#include "sweep/design_change.h"
#include "sweep/design_table.h"
#include "sweep/runs_attempts.h"
#include "sweep/runs_table.h"
#include "sweep/sample_history.h"
#include "sweep/sample_pool.h"
#include "sweep/sha256.h"
#include "sweep/study_file.h"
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

// What the folder's own record (the whole study's, or this task's) held before this call.
struct FolderClaim {
  std::optional<StudyRecord> own;
  bool design_changed = false;  // another design (and number of samples) than own's
};

// Checks every record in the folder against this study's, and takes into `record` the runs,
// growths and repairs of the record already there (this call's run appended to them); writes
// nothing. The record of this very run (the whole study's, or this task's) must match in
// everything, the split into tasks included, but its design, which the caller checks (a
// growth, or a repair's own changes), and for a repair its --max-seconds; the others (the
// whole study's beside a task's, other tasks') must be of the same study: a task of another
// design run into a finished study's folder would otherwise be merged over it.
FolderClaim claim_folder(const fs::path& dir, const StudyPaths& paths, StudyRecord& record,
                         bool repairing) {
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
  FolderClaim claim;
  for (const fs::path& file : found) {
    const std::optional<std::string> text = read_existing_file(file);
    if (!text) continue;
    const StudyRecord existing = read_study_record(*text, file.string());
    const bool own = file.filename() == paths.record.filename();
    std::string fault;
    if (own) {
      fault = other_settings_fault(existing, record, repairing);
      if (fault.empty() && existing.tasks != record.tasks) {
        fault = existing.tasks == 0
                    ? "it was run whole, not in tasks"
                    : "it was split into " + std::to_string(existing.tasks) + " tasks";
      }
      claim.design_changed =
          existing.design_sha256 != record.design_sha256 || existing.samples != record.samples;
      if (fault.empty() && claim.design_changed && record.tasks > 0) {
        fault = other_design_fault(existing, record) +
                "; a task of a split study can neither grow nor be repaired with another design";
      }
    } else {
      fault = other_design_fault(existing, record);
      if (!fault.empty() && (repairing || claim.design_changed)) {
        fault += "; a study split into tasks can neither grow nor be repaired";
      }
    }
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
      record.growths = existing.growths;
      record.repairs = existing.repairs;
      claim.own = existing;
    }
  }
  return claim;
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
// of a sample replaces an earlier one), each checked against the design. The table's rows
// that `replaces` takes (a repair's: rows to be run again) are set aside in `replaced`
// unchecked, as their design cells may be the ones the repair changes.
std::map<std::size_t, RunsRow> finished_rows(
    const StudyPaths& paths, const DesignTable& design, const std::string& header,
    const std::vector<bool>& mine, const std::function<bool(const RunsRow&)>& replaces = {},
    std::vector<RunsRow>* replaced = nullptr) {
  std::map<std::size_t, RunsRow> rows;
  const auto take = [&](std::vector<RunsRow> read, const std::string& source) {
    check_rows(read, design, mine, source);
    for (RunsRow& row : read) rows[row.sample] = std::move(row);
  };
  if (const std::optional<std::string> table = read_existing_file(paths.table)) {
    std::vector<RunsRow> read = read_runs_rows(*table, paths.table.string(), header, true);
    if (replaces) {
      std::vector<RunsRow> kept;
      for (RunsRow& row : read) {
        if (row.sample < mine.size() && replaces(row)) {
          replaced->push_back(std::move(row));
        } else {
          kept.push_back(std::move(row));
        }
      }
      read = std::move(kept);
    }
    take(std::move(read), paths.table.string());
  }
  if (std::optional<std::string> journal = read_existing_file(paths.journal)) {
    // Only whole lines: a killed study may have left half a row at the end.
    journal->erase(journal->rfind('\n') == std::string::npos ? 0 : journal->rfind('\n') + 1);
    take(read_runs_rows(*journal, paths.journal.string(), header, false), paths.journal.string());
  }
  return rows;
}

std::string joined_statuses(const std::vector<std::string>& statuses) {
  std::string text;
  for (const std::string& status : statuses) text += (text.empty() ? "" : ",") + status;
  return text;
}

// The design the folder's record names, from the copy kept beside it.
DesignTable recorded_design(const fs::path& dir, const StudyRecord& own) {
  const fs::path copy = dir / "study_design.csv";
  const std::optional<std::string> text = read_existing_file(copy);
  if (!text || sha256_hex(*text) != own.design_sha256) {
    throw KaldorError(copy.string() + (text ? " is not" : " is missing, so it is not") +
                      " the design the study's record names (SHA-256 " +
                      own.design_sha256.substr(0, 12) +
                      "...) and cannot tell how the design changed; run the study's own "
                      "design, or choose another folder with --out");
  }
  return read_design(*text, copy.string());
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
  if (options.study_file) make_folder(fs::path(options.out_dir) / "series");
  const bool repairing = !options.rerun.empty();
  const FolderClaim claim = claim_folder(options.out_dir, paths, record, repairing);
  const auto in_folder = [&](const std::string& what) {
    return KaldorError("the study in " + options.out_dir + " " + what);
  };
  if (repairing && !claim.own) {
    throw in_folder("cannot be repaired: there is no study there (no " +
                    paths.record.filename().string() + ")");
  }
  bool in_repair = !record.repairs.empty() && record.repairs.back().ended.empty();
  if (in_repair &&
      (claim.design_changed || (repairing && record.repairs.back().statuses != options.rerun))) {
    throw in_folder("has an unfinished repair (--rerun " +
                    joined_statuses(record.repairs.back().statuses) +
                    "); finish it first: run its command again, or run without --rerun");
  }
  if (claim.design_changed && !repairing) {
    // Grown: the study's design with rows appended, whose samples are the ones to run. Any
    // other design is another study's, refused as claim_folder refuses one, saying how it
    // differs.
    const std::string fault = growth_fault(recorded_design(options.out_dir, *claim.own), design);
    if (!fault.empty()) {
      throw KaldorError(paths.record.string() +
                        " belongs to another study: " + other_design_fault(*claim.own, record) +
                        ": " + fault + "; choose another folder with --out");
    }
    record.growths.push_back({claim.own->samples, claim.own->design_sha256, utc_now()});
    note("the study grows from " + std::to_string(claim.own->samples) + " to " +
         std::to_string(record.samples) + " samples; the new ones run");
  }
  if (repairing && !in_repair) {
    // A new repair: the finished table's rows of the statuses asked for are the ones to run
    // again, and the design may change only in their counts.
    const std::optional<std::string> table = read_existing_file(paths.table);
    if (!table || read_existing_file(paths.journal)) {
      throw in_folder(
          "has not finished (" +
          (table ? paths.journal.filename().string() + " holds the rows of a run that was stopped"
                 : "no " + paths.table.filename().string()) +
          "); run it to its end without --rerun before repairing it");
    }
    const DesignTable before =
        claim.design_changed ? recorded_design(options.out_dir, *claim.own) : design;
    std::vector<bool> rerun(before.sample_count(), false);
    StudyRepair repair;
    for (const RunsRow& row :
         read_runs_rows(*table, paths.table.string(), runs_table_header(before), true)) {
      if (row.sample < rerun.size() && std::find(options.rerun.begin(), options.rerun.end(),
                                                 row.status) != options.rerun.end()) {
        rerun[row.sample] = true;
        repair.samples.push_back(static_cast<std::int64_t>(row.sample));
      }
    }
    if (claim.design_changed) {
      const std::string fault = repair_fault(before, design, rerun);
      if (!fault.empty()) throw in_folder("cannot take " + options.design_file + ": " + fault);
    }
    if (repair.samples.empty()) {
      note("no sample has the status " + joined_statuses(options.rerun) + ": none runs again");
      record.max_seconds = claim.own->max_seconds;
    } else {
      repair.command_line = options.command_line;
      repair.statuses = options.rerun;
      repair.previous_design_sha256 = claim.own->design_sha256;
      repair.previous_max_seconds = claim.own->max_seconds;
      repair.started = utc_now_microseconds();
      record.repairs.push_back(std::move(repair));
      in_repair = true;
    }
  }
  write_whole_file(paths.record, study_record_text(record));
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
  std::map<std::size_t, RunsRow> rows;
  if (in_repair) {
    // The table's rows of the repair's samples go to the attempts table before any runs
    // again. A row that the attempts table holds under another line is the repair's own (the
    // table was written, but not yet the record that says so) and stays.
    const StudyRepair& repair = record.repairs.back();
    std::vector<bool> rerun(design.sample_count(), false);
    for (const std::int64_t s : repair.samples) rerun[static_cast<std::size_t>(s)] = true;
    const std::map<std::size_t, std::string> earlier =
        attempted_rows(paths.attempts, header, repair.started);
    std::vector<RunsRow> replaced;
    rows = finished_rows(
        paths, design, header, mine,
        [&](const RunsRow& row) {
          if (!rerun[row.sample]) return false;
          const auto found = earlier.find(row.sample);
          return found == earlier.end() || found->second == row.line;
        },
        &replaced);
    record_attempts(paths.attempts, header, replaced, repair.started);
  } else {
    rows = finished_rows(paths, design, header, mine);
  }
  std::vector<std::size_t> pending;
  std::vector<bool> to_run(design.sample_count(), false);
  for (const std::size_t s : samples) {
    const auto found = rows.find(s);
    const bool has_results = found != rows.end() && found->second.status != "refused";
    if (found == rows.end() ||
        (options.keep_results && has_results && !fs::exists(results_path(paths, s))) ||
        (options.study_file && !has_kept_history(options.out_dir, s, options.study_fields))) {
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
  sample_options.keep_history = options.study_file;
  sample_options.history_fields = options.study_fields;
  sample_options.stop = options.stop;
  run_samples(base, design, pending, options.threads, sample_options,
              [&](std::size_t s, SampleOutcome& outcome) {
                if (options.keep_results && !outcome.results.empty()) {
                  write_whole_file(results_path(paths, s), outcome.results);
                }
                if (options.study_file) {
                  // A refused sample has no intervals, and so every field asked for.
                  outcome.history.has_fields = options.study_fields;
                  write_whole_file(history_path(options.out_dir, s),
                                   history_bytes(outcome.history));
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
  if (options.study_file) {
    // Whole studies only (a task's table holds only some of the samples).
    std::vector<const RunsRow*> in_order;
    for (const auto& [s, row] : rows) in_order.push_back(&row);
    write_study_file(options.out_dir, design, header, in_order,
                     {options.version, options.design_file, options.base_file, record.base_model},
                     options.study_fields);
  }
  record.runs.back().ended = utc_now();
  if (in_repair) record.repairs.back().ended = record.runs.back().ended;
  write_whole_file(paths.record, study_record_text(record));
  tally.table = paths.table.string();
  return tally;
}

}  // namespace kaldor
