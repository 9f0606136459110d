// A study in its folder: the same rows on any number of threads, a killed study continued
// from its journal, tasks merged into the table of the whole, and folders, gaps and overlaps
// that do not belong together refused.
#include "sweep/study.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "sweep/study_folder.h"
#include "sweep/study_merge.h"
#include "sweep/study_record.h"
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
  // Dealt round-robin: task 1 of 3 has samples 1, 4, 7, 10.
  EXPECT_EQ(test::column_of(test::file_text(folder_ / "split" / "runs_task_1.csv"), "sample"),
            (std::vector<std::string>{"1", "4", "7", "10"}));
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
  refused("samples 1, 4, 7, 10 are in no task table (tasks without a table: 1 of 3;");

  run_study(options("split", 1, 1, 3), nullptr);
  const fs::path last = folder_ / "split" / "runs_task_2.csv";
  const std::string last_table = test::file_text(last);
  const std::string first_table = test::file_text(folder_ / "split" / "runs_task_0.csv");
  test::write_file(last, last_table + first_table.substr(first_table.find('\n') + 1));
  refused("sample 0 is not one of task 2's samples");

  // Task 2 run again on another design: refused in this folder, and its tables made elsewhere
  // are refused by the merge.
  fs::remove(last);
  fs::remove(folder_ / "split" / "study_task_2.json");
  test::write_file(design_, design_text() + "3,300,2,20\n");
  try {
    run_study(options("split", 1, 2, 3), nullptr);
    ADD_FAILURE() << "a task of another design ran beside the study's tasks";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("study_task_0.json belongs to another study"),
              std::string::npos)
        << e.what();
  }
  run_study(options("other", 1, 2, 3), nullptr);
  for (const char* name : {"runs_task_2.csv", "study_task_2.json"}) {
    fs::copy_file(folder_ / "other" / name, folder_ / "split" / name);
  }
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

TEST(TaskSamples, AreDealtRoundRobinSoThatASortedDesignIsSharedEvenly) {
  struct Case {
    std::size_t samples;
    std::int32_t task;
    std::int32_t tasks;
    std::vector<std::size_t> mine;
  };
  const Case cases[] = {
      {10, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 1, 4, {1, 5, 9}},
      {10, 3, 4, {3, 7}},
      {3, 4, 5, {}},
      {1, 0, 1, {0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(task_samples(c.samples, c.task, c.tasks), c.mine) << c.task << " of " << c.tasks;
  }
}

TEST_F(StudyTest, TheMergedTableIsTheSameWhateverTheSplit) {
  const std::string whole = run_whole("whole", 2);
  for (const std::int32_t tasks : {1, 5, 12}) {
    const std::string out = "split" + std::to_string(tasks);
    for (std::int32_t task = tasks - 1; task >= 0; --task) {
      run_study(options(out, 1, task, tasks), nullptr);
    }
    merge_study((folder_ / out).string(), {"kaldor-sweep", "--merge"});
    EXPECT_EQ(test::without_wall_times(test::file_text(folder_ / out / "runs.csv")),
              test::without_wall_times(whole))
        << tasks;
  }
}

// A finished study is never replaced by the tables of another design: a task run of another
// design into its folder is refused as a whole run is, and a merge refuses task tables of
// another study than the folder's study.json.
TEST_F(StudyTest, AFinishedStudyIsNotReplacedByTasksOfAnotherDesign) {
  const std::string whole = run_whole("whole", 2);
  const std::string record = test::file_text(folder_ / "whole" / "study.json");
  const std::string first_design = test::file_text(design_);
  test::write_file(design_, "permeability,years\n1,300\n");
  const auto refused = [&](const std::function<void()>& step, const std::string& expected) {
    try {
      step();
      ADD_FAILURE() << expected << ": accepted";
    } catch (const KaldorError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::file_text(folder_ / "whole" / "runs.csv"), whole);
    EXPECT_EQ(test::file_text(folder_ / "whole" / "study.json"), record);
  };
  refused([&] { run_study(options("whole", 1, 0, 1), nullptr); },
          "study.json belongs to another study: its design was");
  EXPECT_FALSE(fs::exists(folder_ / "whole" / "runs_task_0.csv"));
  refused(
      [&] {
        merge_study((folder_ / "whole").string(), {"kaldor-sweep", "--merge"});
      },
      "holds no task records");

  // The task tables of the other design made elsewhere and put beside the study.
  run_study(options("other", 1, 0, 1), nullptr);
  for (const char* name : {"runs_task_0.csv", "study_task_0.json"}) {
    fs::copy_file(folder_ / "other" / name, folder_ / "whole" / name);
  }
  refused(
      [&] {
        merge_study((folder_ / "whole").string(), {"kaldor-sweep", "--merge"});
      },
      "study.json is of another study than the task records (its design was");

  // A task of another split than the tasks already in the folder.
  test::write_file(design_, first_design);
  run_study(options("tasks", 1, 0, 3), nullptr);
  try {
    run_study(options("tasks", 1, 1, 2), nullptr);
    ADD_FAILURE() << "a task of another split ran";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("it was split into 3 tasks, not 2"), std::string::npos)
        << e.what();
  }
  // A table without its record is no table of the study.
  run_study(options("tasks", 1, 1, 3), nullptr);
  run_study(options("tasks", 1, 2, 3), nullptr);
  fs::remove(folder_ / "tasks" / "study_task_2.json");
  try {
    merge_study((folder_ / "tasks").string(), {"kaldor-sweep", "--merge"});
    ADD_FAILURE() << "merged a table without its record";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("runs_task_2.csv has no record beside it"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(StudyTest, AStudyOrTaskRunningNowIsNotRunTwiceAndADeadHoldersLockIsTakenOver) {
  fs::create_directories(folder_ / "locked");
  {
    const FolderLock held(folder_ / "locked" / "runs.lock", "a test");
    try {
      run_study(options("locked", 1), nullptr);
      ADD_FAILURE() << "ran beside another run";
    } catch (const KaldorError& e) {
      EXPECT_NE(
          std::string(e.what()).find("is being run now by process " + std::to_string(::getpid())),
          std::string::npos)
          << e.what();
    }
    EXPECT_FALSE(fs::exists(folder_ / "locked" / "runs.csv"));
    EXPECT_FALSE(fs::exists(folder_ / "locked" / "study.json"));
  }

  // A task's lock stops a merge, not the other tasks.
  run_study(options("tasks", 1, 0, 2), nullptr);
  {
    const FolderLock held(folder_ / "tasks" / "runs_task_1.lock", "a test");
    try {
      merge_study((folder_ / "tasks").string(), {"kaldor-sweep", "--merge"});
      ADD_FAILURE() << "merged while a task ran";
    } catch (const KaldorError& e) {
      EXPECT_NE(std::string(e.what()).find("task 1 of the study in"), std::string::npos)
          << e.what();
    }
    run_study(options("tasks", 1, 0, 2), nullptr);
  }

  // The lock file of a process killed while it held the lock names it: taken over, with a note.
  test::write_file(folder_ / "locked" / "runs.lock", "99999999 gone.example\n");
  StudyOptions o = options("locked", 1);
  std::vector<std::string> notes;
  o.note = [&](const std::string& note) { notes.push_back(note); };
  run_study(o, nullptr);
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_NE(notes[0].find("from process 99999999 on gone.example, which ended without "
                          "releasing it"),
            std::string::npos)
      << notes[0];
  EXPECT_EQ(test::file_text(folder_ / "locked" / "runs.lock"), "");
  notes.clear();
  run_study(o, nullptr);
  EXPECT_TRUE(notes.empty());
}

// A journal found without its record is checked row by row against the design, and a damaged
// line is reported with what to do, never passed over or fatal to every resume.
TEST_F(StudyTest, AJournalIsCheckedAgainstTheDesignAndADamagedLineReported) {
  const std::string whole = run_whole("whole", 2);
  const std::string rows = whole.substr(whole.find('\n') + 1);
  const auto left_journal = [&](const std::string& journal) {
    fs::remove_all(folder_ / "j");
    fs::create_directories(folder_ / "j");
    test::write_file(folder_ / "j" / "runs.journal", journal);
  };
  const auto refused = [&](const std::string& expected) {
    try {
      run_study(options("j", 1), nullptr);
      ADD_FAILURE() << expected << ": ran";
    } catch (const KaldorError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(folder_ / "j" / "runs.csv"));
  };

  // The journal of this design continues.
  left_journal(rows.substr(0, rows.find('\n') + 1));
  std::vector<StudyProgress> seen;
  run_study(options("j", 1), [&](const StudyProgress& p) { seen.push_back(p); });
  EXPECT_EQ(seen.front().to_run, 11U);
  EXPECT_EQ(test::without_wall_times(test::file_text(folder_ / "j" / "runs.csv")),
            test::without_wall_times(whole));

  struct Case {
    std::string journal;
    std::string message;
  };
  std::string other_cells = rows;
  other_cells.replace(other_cells.find(",0.75,"), 6, ",0.8,");
  const std::string second_line = rows.substr(rows.find('\n') + 1);
  const Case cases[] = {
      {other_cells, "runs.journal, line 2: sample 1 was run with permeability \"0.8\", but " +
                        design_.string() + " gives it \"0.75\"; these rows are of another design"},
      {"99" + second_line.substr(1), "sample 99 is beyond the 12 samples of"},
      {rows.substr(0, rows.find('\n')) + ",\"extra\n" + second_line,
       "runs.journal, line 1: damaged (a quote that is not closed or out of place); delete "
       "that line (its sample runs again) or the whole journal"},
      {"0,ok,0.5\n" + second_line,
       "runs.journal, line 1: 3 fields, where this study's rows have 25; delete that line"},
      {"x,ok" + second_line.substr(second_line.find(',', 2)),
       "runs.journal, line 1: not a row of this study's runs table"},
  };
  for (const Case& c : cases) {
    left_journal(c.journal);
    refused(c.message);
  }
}

// The record tells where, when, by what and in which job each run into the folder ran; the
// design is kept beside the table.
TEST_F(StudyTest, TheRecordKeepsEveryRunAndTheDesignIsCopied) {
  ::setenv("SLURM_JOB_ID", "4242", 1);
  ::setenv("SLURM_ARRAY_JOB_ID", "4240", 1);
  ::setenv("SLURM_ARRAY_TASK_ID", "2", 1);
  StudyOptions first = options("kept", 1);
  first.command_line = {"kaldor-sweep", "first"};
  run_study(first, nullptr);
  ::unsetenv("SLURM_JOB_ID");
  ::unsetenv("SLURM_ARRAY_JOB_ID");
  ::unsetenv("SLURM_ARRAY_TASK_ID");
  StudyOptions second = options("kept", 2);
  second.command_line = {"kaldor-sweep", "second"};
  run_study(second, nullptr);
  EXPECT_EQ(test::file_text(folder_ / "kept" / "study_design.csv"), test::file_text(design_));

  const StudyRecord record =
      read_study_record(test::file_text(folder_ / "kept" / "study.json"), "study.json");
  EXPECT_EQ(record.command_line, (std::vector<std::string>{"kaldor-sweep", "second"}));
  ASSERT_EQ(record.runs.size(), 2U);
  EXPECT_EQ(record.runs[0].command_line, (std::vector<std::string>{"kaldor-sweep", "first"}));
  EXPECT_EQ(record.runs[1].command_line, (std::vector<std::string>{"kaldor-sweep", "second"}));
  EXPECT_EQ(record.runs[0].slurm_job_id, "4242");
  EXPECT_EQ(record.runs[0].slurm_array_job_id, "4240");
  EXPECT_EQ(record.runs[0].slurm_array_task_id, "2");
  EXPECT_EQ(record.runs[1].slurm_job_id, "");
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  for (const StudyRun& run : record.runs) {
    EXPECT_EQ(run.host, host);
    EXPECT_EQ(run.started.size(), 20U) << run.started;  // 2026-05-01T12:00:00Z
    EXPECT_EQ(run.ended.size(), 20U) << run.ended;
    EXPECT_LE(run.started, run.ended);
  }
  EXPECT_EQ(record.version, "test");

  // A merged record holds the runs of every task, then the merge's.
  for (std::int32_t task = 0; task < 2; ++task) run_study(options("split", 1, task, 2), nullptr);
  merge_study((folder_ / "split").string(), {"kaldor-sweep", "--merge", "split"});
  const StudyRecord merged =
      read_study_record(test::file_text(folder_ / "split" / "study.json"), "study.json");
  ASSERT_EQ(merged.runs.size(), 3U);
  EXPECT_EQ(merged.runs[2].command_line,
            (std::vector<std::string>{"kaldor-sweep", "--merge", "split"}));
}

TEST_F(StudyTest, PartFilesOfKilledWritersAreRemovedOnResume) {
  StudyOptions keep = options("kept", 1, 0, 2);
  keep.keep_results = true;
  std::vector<std::string> notes;
  keep.note = [&](const std::string& note) { notes.push_back(note); };
  run_study(keep, nullptr);
  const fs::path results = folder_ / "kept" / "results";
  for (const char* name : {".000002.res.4242-17-0.part", ".000004.res.4242-17-1.part",
                           ".000003.res.4243-5-0.part", "notes.txt"}) {
    test::write_file(results / name, "half");
  }
  run_study(keep, nullptr);
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_NE(notes[0].find("removed 2 part files"), std::string::npos) << notes[0];
  EXPECT_FALSE(fs::exists(results / ".000002.res.4242-17-0.part"));
  EXPECT_FALSE(fs::exists(results / ".000004.res.4242-17-1.part"));
  // Sample 3 is task 1's, which may be writing it now; other files are not the study's.
  EXPECT_TRUE(fs::exists(results / ".000003.res.4243-5-0.part"));
  EXPECT_TRUE(fs::exists(results / "notes.txt"));
}

}  // namespace
}  // namespace kaldor
