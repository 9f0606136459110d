// The kaldor-export command: kaldor-export [--out DIR] RESULTS_FILE, --help, --version.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kaldor {

// Runs the command with its arguments (without the program's name); returns the exit
// status: 0 done, 1 a file could not be read or written (reported on err as
// "kaldor-export: ..."), 2 a usage error.
int run_export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const std::string& version);

}  // namespace kaldor
