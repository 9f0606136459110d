// The attempts table of a repaired study (runs_attempts.csv): every row a repair replaced in
// the runs table, with the runs table's columns followed by
//   attempt      which run of the sample it was (1: its first)
//   replaced_at  when the repair that replaced it started (UTC, ISO 8601, to the microsecond)
// so that a sample's earlier outcomes stay on record beside the latest in runs.csv.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sweep/runs_table.h"

namespace kaldor {

// The header line of the attempts table of a runs table with this header.
std::string attempts_header(const std::string& runs_header);

// The rows of the attempts table at path that the repair started at `replaced_at` replaced,
// by sample, each as the runs table's line (its own two columns left out); none when there
// is no such table.
std::map<std::size_t, std::string> attempted_rows(const std::filesystem::path& path,
                                                  const std::string& runs_header,
                                                  const std::string& replaced_at);

// Adds to the attempts table at path (created when missing) the rows `replaced`, replaced by
// the repair started at `replaced_at`, and writes it whole through a temporary name. A row
// already there for the same sample and repair is not added again, so that a repair killed
// and run again records each row once. Throws KaldorError for a table that is not an attempts
// table of this study, or that cannot be written.
void record_attempts(const std::filesystem::path& path, const std::string& runs_header,
                     const std::vector<RunsRow>& replaced, const std::string& replaced_at);

}  // namespace kaldor
