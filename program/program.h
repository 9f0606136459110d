// One start of the program: the dialogue, then plot mode or run mode, then the end.
#pragma once

#include <istream>
#include <ostream>

namespace kaldor {

// Runs the whole program on the given streams; returns the exit status (0 at the normal
// end, 1 after an error report written to err as "kaldor: <message>"). Plotter and printer
// pages also go to the device the environment names for the chosen port; a page that could
// not be sent there is reported and makes the status 1 at the end. err_terminal: the
// descriptor of the terminal that err writes to, where a long run shows its progress line;
// -1 (err is a pipe or a file): no progress line.
int run_program(std::istream& in, std::ostream& out, std::ostream& err, bool interactive,
                int err_terminal = -1);

}  // namespace kaldor
