// Runs of the whole program in one process at the same time, each on a thread of its own:
// a run shares nothing with another, so every file it writes and everything it says is what
// the same run writes and says alone. The runs cover the three kinds of page writer: a warm
// body on the colour screen (PNG and SVG pages), a zone of raised isotherms on a pen plotter
// (HP-GL and SVG) and a layered section on the printer (ESC/P and PNG).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program/program.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KALDOR_SOURCE_DIR) / "examples";

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What one run says, and its exit status.
struct RunOutput {
  std::string out;
  std::string err;
  int status = -1;
};

// The model and the answers of one run; every run names its own results file, so that runs
// in one folder write files of different names.
struct RunCase {
  std::string model;
  std::string answers;
};

const std::vector<RunCase> kRuns = {
    {"body.dat", "99\n0\n\nbody.dat\n20000.\n4\n50\n3\n1\n1\n2\n15 5\n5, 5\nbody.res\n"},
    {"raised_zone.dat",
     "20\n9600\n0\n\nraised_zone.dat\n10000.\n2\n50\n1\n1\n1\n1\n10, 2.5\n"
     "raised.res\n"},
    {"layered.dat",
     "1\n0\n0\n\nlayered.dat\n5000.\n2\n0\n2\n1\n1\n3\n2, 1\n12, 4\n20 7.5\n"
     "layered.res\n"},
};

RunOutput run_whole_program(const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  std::ostringstream err;
  RunOutput result;
  result.status = run_program(in, out, err, false);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// Every regular file of a folder by name, with its bytes.
std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

class ConcurrentRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    // No window, and no port device from the shell: the runs write files only.
    ::setenv("KALDOR_WINDOW", "0", 1);
    for (const char* port : {"KALDOR_PRN", "KALDOR_LPT1", "KALDOR_LPT2", "KALDOR_LPT3",
                             "KALDOR_COM1", "KALDOR_COM2"}) {
      ::unsetenv(port);
    }
    for (const fs::path& folder : {alone_.path(), together_.path()}) {
      for (const RunCase& run : kRuns) fs::copy_file(kExamples / run.model, folder / run.model);
    }
    start_folder_ = fs::current_path();
  }
  void TearDown() override { fs::current_path(start_folder_); }

  // The runs one after the other, in the folder "alone".
  std::vector<RunOutput> run_one_after_another() {
    fs::current_path(alone_.path());
    std::vector<RunOutput> outputs;
    for (const RunCase& run : kRuns) outputs.push_back(run_whole_program(run.answers));
    return outputs;
  }

  // The runs at the same time, each on a thread of its own, in the folder "together" (the
  // working folder is the process's: it is set before the threads start).
  std::vector<RunOutput> run_at_once() {
    fs::current_path(together_.path());
    std::vector<RunOutput> outputs(kRuns.size());
    std::vector<std::thread> threads;
    for (std::size_t n = 0; n < kRuns.size(); ++n) {
      threads.emplace_back([&outputs, n] { outputs[n] = run_whole_program(kRuns[n].answers); });
    }
    for (std::thread& thread : threads) thread.join();
    return outputs;
  }

  test::TestFolder alone_{"kaldor_runs_alone_"};
  test::TestFolder together_{"kaldor_runs_together_"};
  fs::path start_folder_;
};

TEST_F(ConcurrentRuns, RunsOnThreadsOfTheirOwnWriteAndSayWhatEachDoesAlone) {
  const std::vector<RunOutput> alone = run_one_after_another();
  const std::vector<RunOutput> together = run_at_once();

  // 1. Each run ends normally and says the same as alone.
  for (std::size_t n = 0; n < kRuns.size(); ++n) {
    SCOPED_TRACE(kRuns[n].model);
    EXPECT_EQ(alone[n].status, 0) << alone[n].err;
    EXPECT_EQ(together[n].status, alone[n].status);
    EXPECT_EQ(together[n].out, alone[n].out);
    EXPECT_EQ(together[n].err, alone[n].err);
  }

  // 2. The same files, byte for byte: the results files and every page of every device.
  const std::map<std::string, std::string> expected = files_in(alone_.path());
  const std::map<std::string, std::string> written = files_in(together_.path());
  for (const char* file : {"body.res", "body_013_history.svg", "raised_001_temperatures.hpgl",
                           "layered_001_temperatures.prn", "layered_001_temperatures.png"}) {
    EXPECT_TRUE(expected.contains(file)) << file;
  }
  ASSERT_EQ(written.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    const auto found = written.find(name);
    ASSERT_NE(found, written.end()) << name << " is missing from the runs made at once";
    EXPECT_TRUE(found->second == bytes) << name << " differs from the run made alone";
  }
}

}  // namespace
}  // namespace kaldor
