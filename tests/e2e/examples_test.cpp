// Every shipped example runs from its piped answers to the closing lines, and its results
// file holds one complete block per recorded interval.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device_variables.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(KALDOR_SOURCE_DIR) / "examples";

// Each examples file ending in .answers gives one case, named by its stem; sorting keeps the case
// order fixed whatever order the directory lists them in.
std::vector<std::string> answer_files() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() == ".answers") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Empty lines are kept, so a count matches the file's own line count; a missing file yields an
// empty vector.
std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, RunsToTheClosingLinesAndWritesEveryInterval) {
  // The process id in the folder name keeps concurrent test processes apart; anything left from an
  // earlier run is removed first.
  const fs::path work = fs::temp_directory_path() /
                        ("kaldor_example_" + GetParam() + "_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  // Only the .dat model files are copied, so no results file exists before the run.
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() == ".dat")
      fs::copy_file(entry.path(), work / entry.path().filename());
  }
  const fs::path answers = kExamples / (GetParam() + ".answers");
  // The prefix from without_device_variables stands before the binary, so the run sees none of the
  // port-device variables.
  const std::string command = "cd '" + work.string() + "' && " +
                              kaldor::test::without_device_variables() + " '" + KALDOR_BINARY +
                              "' < '" + answers.string() + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  // A run ended by a signal fails here, since WEXITSTATUS means something only after a normal
  // exit.
  ASSERT_TRUE(WIFEXITED(raw));
  std::ostringstream err;
  err << std::ifstream(work / "stderr.txt").rdbuf();
  ASSERT_EQ(WEXITSTATUS(raw), 0) << err.str();

  const std::vector<std::string> out = lines_of(work / "stdout.txt");
  ASSERT_GE(out.size(), 4U);
  EXPECT_EQ(out.back(), "Stop - Program terminated.");
  // The results file is the last answer; the interval count the third after the file name.
  const std::vector<std::string> typed = lines_of(answers);
  const fs::path results = work / typed.back();
  // The first answer ending in .dat names the model file; with answers body.dat, 2000., 2 the
  // count read two entries later is 2.
  auto data = std::find_if(typed.begin(), typed.end(),
                           [](const std::string& a) { return a.ends_with(".dat"); });
  ASSERT_NE(data, typed.end());
  const std::int32_t intervals = std::stoi(*(data + 2));
  const std::vector<std::string> written = lines_of(results);
  ASSERT_FALSE(written.empty()) << results << " was not written";
  // Header (as long as the model file), the count, then the blocks.
  const std::size_t header = lines_of(work / *data).size();
  // A 10-line model with 2 intervals expects 10 + 1 + 2 * 373 = 757 lines, each interval block
  // counted as 373 lines.
  EXPECT_EQ(written.size(), header + 1 + static_cast<std::size_t>(intervals) * 373);
  EXPECT_EQ(std::stoi(written[header]), intervals);
  // On failure the working folder stays for inspection.
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Shipped, Example, ::testing::ValuesIn(answer_files()),
                         [](const auto& info) { return info.param; });

}  // namespace
