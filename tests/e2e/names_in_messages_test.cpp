// File names from the command line and the environment reach the messages on standard error
// escaped as answers are (\xNN for every byte that is not printable ASCII): no control
// sequence in a name reaches the user's terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "test_folder.h"

namespace kaldor::test {
namespace {

namespace fs = std::filesystem;

// ESC [ 2 J clears the screen of a terminal that receives it.
const std::string kClear = "\x1b[2J";

TEST(NamesInMessages, ThePortDeviceAndTheExportsArgumentsAreEscaped) {
  TestFolder folder("kaldor_names_");
  fs::copy_file(fs::path(KALDOR_SOURCE_DIR) / "tests" / "e2e" / "cases" / "run_screen_conduction" /
                    "cond.dat",
                folder / "cond.dat");
  std::ofstream(folder / "answers.txt") << "1\n0\n0\n\ncond.dat\n1000.\n1\n20\n0\n0\n0\ncond.res\n";
  struct Case {
    std::string command;
    int status;
    std::string err;  // how standard error begins
  };
  const std::string kaldor = std::string("'") + KALDOR_BINARY + "'";
  const std::string exporter = std::string("'") + KALDOR_EXPORT_BINARY + "'";
  const Case cases[] = {
      {"'KALDOR_PRN=no" + kClear + "printer' " + kaldor + " < answers.txt", 1,
       "kaldor: cannot send page cond_001_temperatures.prn to no\\x1B[2Jprinter (KALDOR_PRN): "
       "cannot open: No such file or directory; the run goes on without the port\n"
       "kaldor: 1 page was not sent to no\\x1B[2Jprinter (KALDOR_PRN); the page files hold "
       "them\n"},
      {kaldor + " '" + kClear + "'", 2,
       "kaldor: unknown argument \\x1B[2J; the program takes none (try kaldor --help)\n"},
      {exporter + " 'run" + kClear + ".res'", 1,
       "kaldor-export: cannot open the results file run\\x1B[2J.res: No such file or "
       "directory\n"},
      {exporter + " '--" + kClear + "'", 2,
       "kaldor-export: unknown option --\\x1B[2J\nUsage: kaldor-export "},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_program_in(folder.path(), c.command);
    EXPECT_EQ(run.status, c.status) << c.command;
    EXPECT_TRUE(run.err.starts_with(c.err)) << c.command << "\n" << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kaldor::test
