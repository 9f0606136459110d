/*
 * Keeps the attempts table, holding runs-table rows that repairs replaced, each followed by its
 * attempt number and the repair's start time. record_attempts re-reads the existing table, appends
 * the rows not yet recorded, and rewrites the file whole. attempted_rows reads back one repair's
 * rows and strips the two extra columns to give runs-table lines.
 */
#include "sweep/runs_attempts.h"

#include <map>
#include <set>
#include <utility>

#include "export/output_file.h"
#include "sweep/study_folder.h"

namespace kaldor {

std::string attempts_header(const std::string& runs_header) {
  // The runs header ends in a line end, which is dropped before the two column names are added.
  return runs_header.substr(0, runs_header.size() - 1) + ",attempt,replaced_at\n";
}

std::map<std::size_t, std::string> attempted_rows(const std::filesystem::path& path,
                                                  const std::string& runs_header,
                                                  const std::string& replaced_at) {
  std::map<std::size_t, std::string> rows;
  const std::optional<std::string> text = read_existing_file(path);
  if (!text) return rows;
  for (const RunsRow& row :
       read_runs_rows(*text, path.string(), attempts_header(runs_header), true)) {
    if (row.fields.back() != replaced_at) continue;
    // The line less its last two fields (neither of which is ever quoted).
    std::string line = row.line;
    // The inner rfind finds the comma before replaced_at and the outer one the comma before
    // attempt: "a,b,2,T\n" becomes "a,b", and its line end is restored below.
    line.resize(line.rfind(',', line.rfind(',') - 1));
    rows[row.sample] = line + "\n";
  }
  return rows;
}

void record_attempts(const std::filesystem::path& path, const std::string& runs_header,
                     const std::vector<RunsRow>& replaced, const std::string& replaced_at) {
  const std::string header = attempts_header(runs_header);
  std::string table = header;
  std::map<std::size_t, std::int32_t> attempts;            // rows of each sample so far
  std::set<std::pair<std::size_t, std::string>> recorded;  // (sample, replaced_at)
  if (const std::optional<std::string> text = read_existing_file(path)) {
    for (const RunsRow& row : read_runs_rows(*text, path.string(), header, true)) {
      table += row.line;
      // Attempt numbers continue from the rows already on record: a sample with two rows gets 3
      // next.
      ++attempts[row.sample];
      recorded.emplace(row.sample, row.fields.back());
    }
  }
  bool added = false;
  for (const RunsRow& row : replaced) {
    // Skips rows this repair already recorded, so running the same repair again adds nothing
    // twice.
    if (recorded.contains({row.sample, replaced_at})) continue;
    const std::int32_t attempt = ++attempts[row.sample];
    table += row.line.substr(0, row.line.size() - 1) + "," + std::to_string(attempt) + "," +
             replaced_at + "\n";
    added = true;
  }
  // When nothing was added, the file is left untouched.
  if (added) write_whole_file(path, table);
}

}  // namespace kaldor
