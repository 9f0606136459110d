// A real program run by the shell in a folder of the test's own, with the port variables
// unset and no window: its exit status (or the signal that ended it), and what it wrote to
// standard output and standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "device_variables.h"

namespace kaldor::test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when a signal ended the program
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;
};

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `command` (a shell command line, whose program is started through `env` with the
// device variables unset) in `folder`; `prefix` runs before it in the same shell (a ulimit).
inline ProgramRun run_program_in(const std::filesystem::path& folder, const std::string& command,
                                 const std::string& prefix = {}) {
  const std::filesystem::path out = folder / "stdout.txt";
  const std::filesystem::path err = folder / "stderr.txt";
  const std::string line = "cd '" + folder.string() + "' && " + prefix +
                           (prefix.empty() ? "" : "; ") + without_device_variables() + " " +
                           command + " > '" + out.string() + "' 2> '" + err.string() + "'";
  const int raw = std::system(line.c_str());
  ProgramRun run;
  if (WIFEXITED(raw)) {
    run.status = WEXITSTATUS(raw);
    // The shell reports a program ended by a signal as 128 + the signal.
    if (run.status > 128) run.signal = run.status - 128;
  }
  run.out = file_text(out);
  run.err = file_text(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace kaldor::test
