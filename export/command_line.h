// The kaldor-export command: kaldor-export [--out DIR] [--format LIST] RESULTS_FILE...,
// --help, --version.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/part_files.h"

namespace kaldor {

// Runs the command with its arguments (without the program's name); returns the exit
// status: 0 done, 1 a file could not be read or written (reported on err as
// "kaldor-export: ..."; the other results files are exported all the same), 2 a usage
// error. The temporary files are listed in part_files when it is given.
int run_export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const std::string& version, PartFileList* part_files = nullptr);

}  // namespace kaldor
