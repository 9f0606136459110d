// End-to-end runs of the real kaldor binary, one per folder of tests/e2e/cases/.
//
// A case folder holds:
//   answers.txt                 the dialogue's answers, piped to standard input
//   environment                 NAME=VALUE lines set for the run (optional); the variables
//                               that name port devices are otherwise unset
//   any other input file        copied into the run's (empty) working folder first (a
//                               folder with what it holds)
//   expected_stdout.txt         the console transcript, compared exactly
//   expected_status             the exit status (0 when absent)
//   expected_stderr.txt         standard error, compared exactly (optional)
//   expected_stderr_contains    a text standard error must contain (optional)
//   expected_files/NAME         a file the run must write, compared exactly
//   expected_pages              names of page files that must exist, one per line
//   expected_absent             names of files that must not exist after the run
//   expected_unchanged          names of input files that must be left as they were
//   expected_port_file          a file the run sends pages to, then the page files whose
//                               bytes, one after another, it must hold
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

const fs::path kCases = fs::path(KALDOR_SOURCE_DIR) / "tests" / "e2e" / "cases";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  if (!fs::exists(path)) return lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCases)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The first line where two texts differ, for a readable failure.
std::string first_difference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected);
  std::istringstream b(actual);
  std::string la;
  std::string lb;
  for (int line = 1;; ++line) {
    bool ha = static_cast<bool>(std::getline(a, la));
    bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "texts differ only in line ends";
    if (!ha || !hb || la != lb) {
      return "line " + std::to_string(line) + ":\n  expected: [" + (ha ? la : "<end>") +
             "]\n  actual:   [" + (hb ? lb : "<end>") + "]";
    }
  }
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, TranscriptFilesAndStatus) {
  const fs::path source = kCases / GetParam();
  const fs::path work =
      fs::temp_directory_path() / ("kaldor_e2e_" + GetParam() + "_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  for (const auto& entry : fs::directory_iterator(source)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("expected", 0) != 0 && name != "answers.txt" && name != "environment") {
      fs::copy(entry.path(), work / name, fs::copy_options::recursive);
    }
  }

  std::string environment = kaldor::test::without_device_variables();
  for (const std::string& setting : lines_of(source / "environment")) {
    environment += " '" + setting + "'";
  }
  const std::string command = "cd '" + work.string() + "' && " + environment + " '" +
                              KALDOR_BINARY + "' < '" + (source / "answers.txt").string() +
                              "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  const int status = WEXITSTATUS(raw);

  int expected_status = 0;
  if (fs::exists(source / "expected_status")) {
    expected_status = std::stoi(read_file(source / "expected_status"));
  }
  EXPECT_EQ(status, expected_status) << "stderr: " << read_file(work / "stderr.txt");

  const std::string expected_stdout = read_file(source / "expected_stdout.txt");
  const std::string actual_stdout = read_file(work / "stdout.txt");
  EXPECT_EQ(expected_stdout, actual_stdout) << first_difference(expected_stdout, actual_stdout);

  if (fs::exists(source / "expected_stderr.txt")) {
    EXPECT_EQ(read_file(source / "expected_stderr.txt"), read_file(work / "stderr.txt"));
  } else if (fs::exists(source / "expected_stderr_contains")) {
    for (const std::string& text : lines_of(source / "expected_stderr_contains")) {
      EXPECT_NE(read_file(work / "stderr.txt").find(text), std::string::npos)
          << "stderr lacks: " << text << "\n"
          << read_file(work / "stderr.txt");
    }
  } else if (expected_status == 0) {
    EXPECT_EQ("", read_file(work / "stderr.txt"));
  }

  if (fs::exists(source / "expected_files")) {
    for (const auto& entry : fs::directory_iterator(source / "expected_files")) {
      const fs::path produced = work / entry.path().filename();
      ASSERT_TRUE(fs::exists(produced)) << produced << " was not written";
      const std::string expected = read_file(entry.path());
      const std::string actual = read_file(produced);
      EXPECT_EQ(expected, actual) << entry.path().filename() << ": "
                                  << first_difference(expected, actual);
    }
  }
  for (const std::string& name : lines_of(source / "expected_pages")) {
    EXPECT_TRUE(fs::exists(work / name)) << name << " was not written";
  }
  for (const std::string& name : lines_of(source / "expected_absent")) {
    EXPECT_FALSE(fs::exists(work / name)) << name << " should not have been written";
  }
  for (const std::string& name : lines_of(source / "expected_unchanged")) {
    EXPECT_EQ(read_file(source / name), read_file(work / name)) << name << " was changed";
  }
  const std::vector<std::string> port_file = lines_of(source / "expected_port_file");
  if (!port_file.empty()) {
    std::string pages;
    for (std::size_t k = 1; k < port_file.size(); ++k) pages += read_file(work / port_file[k]);
    EXPECT_FALSE(pages.empty());
    EXPECT_TRUE(read_file(work / port_file[0]) == pages)
        << port_file[0] << " does not hold the pages' bytes";
  }
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(case_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
