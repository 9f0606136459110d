// The kaldor-sweep command:
//   kaldor-sweep [--jobs N] [--task I --tasks N] [--out DIR] [--keep-results] BASE_MODEL DESIGN.csv
//   kaldor-sweep --merge DIR
//   kaldor-sweep --help | --version
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kaldor {

// Runs the command with its arguments (without the program's name); returns the exit status:
// 0 every sample ok, 1 some samples not ok (with a count on err) or a file that could not be
// read or written (reported on err as "kaldor-sweep: ..."), 2 a usage error. When err writes
// to a terminal, `terminal` is its descriptor (-1: none), and the progress is shown on err as
// one line rewritten in place within the terminal's width and cleared at the end.
int run_sweep_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::string& version, int terminal);

}  // namespace kaldor
