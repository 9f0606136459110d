// What a run writes and reports as kept, plot mode and kaldor-export read back: a run whose
// values run away ends with the breakdown report before it writes what the results file
// cannot hold, and both readers read every interval it kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "test_folder.h"

namespace kaldor::test {
namespace {

namespace fs = std::filesystem;

// Whether the text holds `part`, for a readable failure.
::testing::AssertionResult holds(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "lacks [" << part << "] in:\n" << text;
}

TEST(ReadBack, TheIntervalsARunawayRunKeepsAreReadByPlotModeAndTheExport) {
  TestFolder folder("kaldor_read_back_");
  // The body example with a fluid of 61 times the heat capacity: in the second of four
  // intervals of 20 sub-steps the temperatures grow past what a 9.2 field holds, still
  // finite. Device 7 draws no pages.
  std::ifstream example(fs::path(KALDOR_SOURCE_DIR) / "examples" / "body.dat");
  std::ofstream model(folder / "body.dat");
  std::string line;
  for (std::int32_t n = 1; std::getline(example, line); ++n) {
    model << (n == 5 ? std::string("61.00 1.00 1.00") : line) << '\n';
  }
  model.close();
  std::ofstream(folder / "run.txt") << "7\n0\n0\n\nbody.dat\n5500.\n4\n20\n0\n0\n0\nrun.res\n";
  const std::string kaldor = std::string("'") + KALDOR_BINARY + "'";

  const ProgramRun run = run_program_in(folder.path(), kaldor + " < run.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(holds(run.err,
                    "kaldor: the run broke down in interval 2 (at its end): a temperature or "
                    "stream-function value has grown beyond what the results file can hold; the "
                    "flow is too strong for the grid (cell Peclet number "));
  EXPECT_TRUE(holds(run.err,
                    "a smaller permeability cures it (or a smaller temperature contrast, a more "
                    "viscous fluid); more sub-steps do not. intervals 1 to 1 are kept in "
                    "run.res\n"));
  EXPECT_EQ(file_text(folder / "run.res").find('*'), std::string::npos);

  // Both readers read the kept interval, then report the file's early end (the count says
  // four) with status 1.
  const std::string early_end = "run.res: ends before line 385; expected time of interval block 2";
  const ProgramRun exported = run_program_in(
      folder.path(), std::string("'") + KALDOR_EXPORT_BINARY + "' --out export run.res");
  EXPECT_EQ(exported.status, 1);
  EXPECT_EQ(exported.err, "kaldor-export: " + early_end + "\n");
  EXPECT_TRUE(holds(exported.out, "\n       1   1375.0 "));
  EXPECT_TRUE(fs::exists(folder / "export" / "run_001.vts"));

  std::ofstream(folder / "plot.txt") << "7\n0\n1\n\nrun.res\n0\n0\n0\n0\n";
  const ProgramRun plotted = run_program_in(folder.path(), kaldor + " < plot.txt");
  EXPECT_EQ(plotted.status, 1);
  EXPECT_EQ(plotted.err, "kaldor: " + early_end + "\n");
  EXPECT_TRUE(holds(plotted.out, "Do you want surface heat flow plotted?"));
}

}  // namespace
}  // namespace kaldor::test
