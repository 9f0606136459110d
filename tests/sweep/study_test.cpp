// A study in its folder: the same rows on any number of threads, a killed study continued
// from its journal, tasks merged into the table of the whole, and folders, gaps and overlaps
// that do not belong together refused.
#include "sweep/study.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "sweep/study_merge.h"
#include "sweep_fixtures.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

// Twelve short runs of the convection cell, two of them refused and one that breaks down.
std::string design_text() {
  std::string text = "permeability,years,intervals,substeps\n";
  for (const char* permeability :
       {"0.5", "0.75", "1", "1.25", "1.5", "1.75", "2", "0.333", "2.5", "2.75", "300", "abc"}) {
    text += std::string(permeability) + ",300,2,20\n";
  }
  return text;
}

class StudyTest : public ::testing::Test {
 protected:
  StudyTest() : folder_("sweep_study_") { test::write_file(design_, design_text()); }

  StudyOptions options(const std::string& out, std::int32_t threads, std::int32_t task = 0,
                       std::int32_t tasks = 0) const {
    StudyOptions o;
    o.base_file = test::example_path("cell.dat");
    o.design_file = design_.string();
    o.out_dir = (folder_ / out).string();
    o.threads = threads;
    o.task = task;
    o.tasks = tasks;
    o.command_line = {"kaldor-sweep", "test"};
    o.version = "test";
    return o;
  }

  std::string run_whole(const std::string& out, std::int32_t threads) {
    run_study(options(out, threads), nullptr);
    return test::file_text(folder_ / out / "runs.csv");
  }

  test::TestFolder folder_;
  fs::path design_ = folder_ / "design.csv";
};

TEST_F(StudyTest, TheRowsAreTheSameOnAnyNumberOfThreads) {
  const StudyTally tally = run_study(options("one", 1), nullptr);
  EXPECT_EQ(tally.samples, 12U);
  EXPECT_EQ(tally.ok, 9U);
  EXPECT_EQ(tally.refused, 2U);
  EXPECT_EQ(tally.broke_down, 1U);
  const std::string one = test::file_text(folder_ / "one" / "runs.csv");
  EXPECT_EQ(
      test::column_of(one, "sample"),
      (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  EXPECT_EQ(test::without_wall_times(run_whole("three", 3)), test::without_wall_times(one));
  EXPECT_EQ(test::without_wall_times(run_whole("twelve", 12)), test::without_wall_times(one));
  // Done, the journal is gone.
  EXPECT_FALSE(fs::exists(folder_ / "one" / "runs.journal"));
}

TEST_F(StudyTest, AKilledStudyContinuesFromTheRowsItHadFinished) {
  const std::string whole = run_whole("whole", 2);
  const std::vector<CsvRecord> rows = read_csv_records(whole, "runs.csv");

  // A study killed after samples 4, 0 and 9, in the middle of writing the row of sample 2:
  // its journal, and no table.
  run_study(options("killed", 2), nullptr);
  fs::remove(folder_ / "killed" / "runs.csv");
  const auto line_of = [&](std::size_t s) { return test::csv_line(rows[s + 1].fields); };
  const std::string finished = line_of(4) + line_of(0) + line_of(9);
  test::write_file(folder_ / "killed" / "runs.journal", finished + line_of(2).substr(0, 9));

  std::vector<StudyProgress> seen;
  run_study(options("killed", 2), [&](const StudyProgress& p) { seen.push_back(p); });
  const std::string resumed = test::file_text(folder_ / "killed" / "runs.csv");
  EXPECT_EQ(test::without_wall_times(resumed), test::without_wall_times(whole));
  // The finished rows were kept as they were (their wall times too), the others run again.
  for (std::size_t s : {4U, 0U, 9U}) EXPECT_NE(resumed.find(line_of(s)), std::string::npos) << s;
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().finished, 3U);
  EXPECT_EQ(seen.front().to_run, 9U);
  EXPECT_EQ(seen.back().finished, 12U);
  EXPECT_EQ(seen.back().run_now, 9U);
  EXPECT_FALSE(fs::exists(folder_ / "killed" / "runs.journal"));

  // Run once more, nothing is left to run and the table stays as it is.
  seen.clear();
  run_study(options("killed", 2), [&](const StudyProgress& p) { seen.push_back(p); });
  EXPECT_EQ(test::file_text(folder_ / "killed" / "runs.csv"), resumed);
  EXPECT_EQ(seen.back().to_run, 0U);
}

TEST_F(StudyTest, TasksMergeIntoTheTableOfTheWholeStudy) {
  const std::string whole = run_whole("whole", 2);
  for (std::int32_t task = 0; task < 3; ++task) run_study(options("split", 1, task, 3), nullptr);
  EXPECT_EQ(test::column_of(test::file_text(folder_ / "split" / "runs_task_1.csv"), "sample"),
            (std::vector<std::string>{"4", "5", "6", "7"}));
  const StudyTally tally = merge_study((folder_ / "split").string(), {"kaldor-sweep", "--merge"});
  EXPECT_EQ(tally.samples, 12U);
  EXPECT_EQ(tally.ok, 9U);
  EXPECT_EQ(test::without_wall_times(test::file_text(folder_ / "split" / "runs.csv")),
            test::without_wall_times(whole));
  const std::string record = test::file_text(folder_ / "split" / "study.json");
  EXPECT_NE(record.find("\"task_command_lines\""), std::string::npos) << record;

  // More tasks than samples: the tasks without a block write a table of no rows.
  for (std::int32_t task = 0; task < 20; ++task) run_study(options("many", 4, task, 20), nullptr);
  merge_study((folder_ / "many").string(), {"kaldor-sweep", "--merge"});
  EXPECT_EQ(test::without_wall_times(test::file_text(folder_ / "many" / "runs.csv")),
            test::without_wall_times(whole));
}

TEST_F(StudyTest, AMergeRefusesGapsOverlapsAndTasksOfAnotherStudy) {
  const auto refused = [&](const std::string& expected) {
    try {
      merge_study((folder_ / "split").string(), {"kaldor-sweep", "--merge"});
      ADD_FAILURE() << expected << ": merged";
    } catch (const KaldorError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(folder_ / "split" / "runs.csv"));
  };
  run_study(options("split", 1, 0, 3), nullptr);
  run_study(options("split", 1, 2, 3), nullptr);
  refused("samples 4-7 are in no task table (tasks without a table: 1;");

  run_study(options("split", 1, 1, 3), nullptr);
  const fs::path last = folder_ / "split" / "runs_task_2.csv";
  const std::string last_table = test::file_text(last);
  const std::string first_table = test::file_text(folder_ / "split" / "runs_task_0.csv");
  test::write_file(last, last_table + first_table.substr(first_table.find('\n') + 1));
  refused("sample 0 is in both");

  // Task 2 run again on another design.
  fs::remove(last);
  fs::remove(folder_ / "split" / "study_task_2.json");
  test::write_file(design_, design_text() + "3,300,2,20\n");
  run_study(options("split", 1, 2, 3), nullptr);
  refused("is not of the same study as");
}

TEST_F(StudyTest, AFolderHoldingAnotherStudyIsRefusedUntouched) {
  const std::string whole = run_whole("whole", 2);
  test::write_file(design_, "permeability,years\n1,300\n");
  try {
    run_study(options("whole", 2), nullptr);
    ADD_FAILURE() << "ran into the folder of another study";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("belongs to another study: its design was"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(test::file_text(folder_ / "whole" / "runs.csv"), whole);
}

TEST_F(StudyTest, KeptResultsFilesAreWrittenAndAMissingOneIsMadeAgain) {
  StudyOptions keep = options("kept", 2);
  keep.keep_results = true;
  run_study(keep, nullptr);
  const fs::path results = folder_ / "kept" / "results";
  EXPECT_TRUE(fs::exists(results / "000000.res"));
  EXPECT_TRUE(fs::exists(results / "000010.res"));   // broke down: the intervals before
  EXPECT_FALSE(fs::exists(results / "000007.res"));  // refused: nothing ran
  const std::string table = test::file_text(folder_ / "kept" / "runs.csv");
  const std::string first = test::file_text(results / "000001.res");

  fs::remove(results / "000001.res");
  std::vector<StudyProgress> seen;
  run_study(keep, [&](const StudyProgress& p) { seen.push_back(p); });
  EXPECT_EQ(seen.back().run_now, 1U);
  EXPECT_EQ(test::file_text(results / "000001.res"), first);
  EXPECT_EQ(test::without_wall_times(test::file_text(folder_ / "kept" / "runs.csv")),
            test::without_wall_times(table));
}

}  // namespace
}  // namespace kaldor
