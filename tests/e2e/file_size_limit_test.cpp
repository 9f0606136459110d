// A file-size limit (ulimit -f) reached while the program writes: the program reports the
// file it could not write and ends with status 1, instead of the limit's signal ending it
// without a word; a page cut short by the limit stands under no name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "test_folder.h"

namespace kaldor::test {
namespace {

namespace fs = std::filesystem;

const fs::path kBody = fs::path(KALDOR_SOURCE_DIR) / "examples" / "body.dat";

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Two intervals of the body example, with isotherms only, on `device`; the limit in KiB.
ProgramRun run_limited(const TestFolder& folder, const std::string& device, int limit_kib) {
  fs::copy_file(kBody, folder / "body.dat");
  const std::string port = device == "99" ? "" : "0\n";
  std::ofstream(folder / "answers.txt")
      << device << "\n"
      << port << "0\n\nbody.dat\n2000.\n2\n20\n0\n0\n0\nrun.res\n";
  return run_program_in(folder.path(), std::string("'") + KALDOR_BINARY + "' < answers.txt",
                        // The shell's sh counts the limit in blocks of 512 bytes.
                        "ulimit -f " + std::to_string(2 * limit_kib));
}

// Standard error after the notes at the start of a run (the body's contact with its host).
std::string after_notes(const std::string& err) {
  std::size_t from = 0;
  while (err.compare(from, 14, "kaldor: note: ") == 0) from = err.find('\n', from) + 1;
  return err.substr(from);
}

TEST(FileSizeLimit, AResultsFileThatReachesItIsReported) {
  TestFolder folder("kaldor_size_limit_");
  // Device 7 draws no pages; the header and the first interval fit within 20 KiB, the
  // second does not.
  const ProgramRun run = run_limited(folder, "7", 20);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(after_notes(run.err),
            "kaldor: cannot write the interval block of 2000.0 years to the results file: File "
            "too large\n");
}

TEST(FileSizeLimit, APageCutShortByItIsReportedAndLeftUnderNoName) {
  TestFolder folder("kaldor_size_limit_");
  // The screen's first page, a PNG of about 44 KiB, does not fit within 30 KiB.
  const ProgramRun run = run_limited(folder, "99", 30);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(after_notes(run.err),
            "kaldor: cannot write page file run_001_temperatures.png: File too large\n");
  // The results file keeps the first interval; no part of the page is left, under its name
  // or a temporary one.
  EXPECT_EQ(names_in(folder.path()),
            (std::vector<std::string>{"answers.txt", "body.dat", "run.res"}));
}

}  // namespace
}  // namespace kaldor::test
