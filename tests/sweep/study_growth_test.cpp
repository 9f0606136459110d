// A study grown by rows appended to its design runs only the new samples; any other change of
// design is refused, saying what changed. A repair (--rerun) runs again only the rows of the
// statuses asked for, keeps the rows it replaced in the attempts table, and a repair stopped
// midway finishes without running or recording anything twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "sweep/sha256.h"
#include "sweep/study.h"
#include "sweep/study_record.h"
#include "sweep_fixtures.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

// Short runs of the convection cell: 10 breaks down (its permeability makes the fields blow up
// in 20 sub-steps), 7 and 11 are refused (0.333 has more decimals than the model data file's
// field holds, abc is no number), the others run.
constexpr const char* kPermeabilities[] = {"0.5", "0.75",  "1",   "1.25", "1.5", "1.75",
                                           "2",   "0.333", "2.5", "2.75", "300", "abc"};

std::string design_of(std::size_t rows, std::size_t changed_row = 99,
                      const std::string& changed = "") {
  std::string text = "permeability,years,intervals,substeps\n";
  for (std::size_t r = 0; r < rows; ++r) {
    text += r == changed_row ? changed + "\n" : std::string(kPermeabilities[r]) + ",300,2,20\n";
  }
  return text;
}

class StudyGrowthTest : public ::testing::Test {
 protected:
  StudyGrowthTest() : folder_("sweep_growth_") {}

  StudyOptions options(const std::string& out, const std::string& design) {
    const fs::path file = folder_ / (out + "_" + std::to_string(designs_++) + ".csv");
    test::write_file(file, design);
    StudyOptions o;
    o.base_file = test::example_path("cell.dat");
    o.design_file = file.string();
    o.out_dir = (folder_ / out).string();
    o.threads = 2;
    o.command_line = {"kaldor-sweep", "test"};
    o.version = "test";
    return o;
  }

  // Runs and returns what the progress saw first and last.
  std::pair<StudyProgress, StudyProgress> run(const StudyOptions& o) {
    std::vector<StudyProgress> seen;
    run_study(o, [&](const StudyProgress& p) { seen.push_back(p); });
    return {seen.front(), seen.back()};
  }

  std::string table(const std::string& out) { return test::file_text(folder_ / out / "runs.csv"); }

  StudyRecord record(const std::string& out) {
    return read_study_record(test::file_text(folder_ / out / "study.json"), "study.json");
  }

  std::string refusal(const StudyOptions& o) {
    try {
      run_study(o, nullptr);
    } catch (const KaldorError& e) {
      return e.what();
    }
    return "(not refused)";
  }

  test::TestFolder folder_;
  int designs_ = 0;
};

TEST_F(StudyGrowthTest, AGrownStudyRunsOnlyItsNewSamplesAndEqualsAWholeRun) {
  run(options("whole", design_of(12)));
  run(options("grown", design_of(8)));
  const std::string before = table("grown");
  const auto [first, last] = run(options("grown", design_of(12)));
  EXPECT_EQ(first.finished, 8U);
  EXPECT_EQ(first.to_run, 4U);
  EXPECT_EQ(last.run_now, 4U);
  const std::string after = table("grown");
  EXPECT_EQ(test::without_wall_times(after), test::without_wall_times(table("whole")));
  // The old rows are kept as they were, wall times included.
  EXPECT_EQ(after.substr(0, before.size()), before);
  const StudyRecord grown = record("grown");
  EXPECT_EQ(grown.samples, 12);
  ASSERT_EQ(grown.growths.size(), 1U);
  EXPECT_EQ(grown.growths[0].previous_samples, 8);
  EXPECT_EQ(grown.growths[0].previous_design_sha256, sha256_hex(design_of(8)));
  EXPECT_EQ(grown.design_sha256, sha256_hex(design_of(12)));
  EXPECT_EQ(test::file_text(folder_ / "grown" / "study_design.csv"), design_of(12));
}

TEST_F(StudyGrowthTest, AnyOtherChangeOfDesignIsRefusedSayingWhatChanged) {
  run(options("study", design_of(8)));
  const std::string before = table("study");
  const struct {
    std::string design;
    std::string says;
  } cases[] = {
      {design_of(10, 3, "1.25,300,2,40"), "sample 3 (line 5 of"},
      {design_of(10, 3, "1.25,300,2,40"), "substeps \"40\" where the study ran \"20\""},
      {design_of(6), "rows were removed: the study has 8 samples"},
      {"permeability,years,intervals\n0.5,300,2\n", "the columns permeability, years, intervals"},
  };
  for (const auto& c : cases) {
    const std::string why = refusal(options("study", c.design));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_NE(why.find("rows appended at the end"), std::string::npos) << why;
  }
  EXPECT_EQ(table("study"), before);
  EXPECT_EQ(record("study").samples, 8);
}

TEST_F(StudyGrowthTest, ARepairRunsOnlyTheRowsOfItsStatusesAndKeepsBothOutcomes) {
  run(options("study", design_of(12)));
  const std::string before = table("study");
  ASSERT_EQ(test::column_of(before, "status")[10], "broke_down");

  // The broken-down row with more sub-steps; a change to a row that is not run again, or to
  // another column, is refused.
  StudyOptions bad = options("study", design_of(12, 2, "1,300,2,40"));
  bad.rerun = {"broke_down"};
  EXPECT_NE(refusal(bad).find("the repair does not run it again"), std::string::npos);
  bad = options("study", design_of(12, 10, "301,300,2,20"));
  bad.rerun = {"broke_down"};
  EXPECT_NE(refusal(bad).find("only the substeps and intervals cells"), std::string::npos);
  EXPECT_EQ(table("study"), before);

  StudyOptions repair = options("study", design_of(12, 10, "300,300,2,40"));
  repair.rerun = {"broke_down"};
  repair.max_seconds = 60;
  const auto [first, last] = run(repair);
  EXPECT_EQ(first.to_run, 1U);
  EXPECT_EQ(last.run_now, 1U);
  const std::string after = table("study");
  const std::vector<CsvRecord> old_rows = read_csv_records(before, "before");
  const std::vector<CsvRecord> new_rows = read_csv_records(after, "after");
  ASSERT_EQ(new_rows.size(), old_rows.size());
  for (std::size_t r = 1; r < new_rows.size(); ++r) {
    if (r != 11) {
      EXPECT_EQ(new_rows[r].fields, old_rows[r].fields) << r;
    }
  }
  EXPECT_EQ(new_rows[11].fields[5], "40");
  // The replaced row, with its attempt number and the repair's time.
  const std::string attempts = test::file_text(folder_ / "study" / "runs_attempts.csv");
  const std::vector<CsvRecord> attempt_rows = read_csv_records(attempts, "attempts");
  ASSERT_EQ(attempt_rows.size(), 2U);
  const StudyRecord repaired = record("study");
  ASSERT_EQ(repaired.repairs.size(), 1U);
  std::vector<std::string> expected = old_rows[11].fields;
  expected.push_back("1");
  expected.push_back(repaired.repairs[0].started);
  EXPECT_EQ(attempt_rows[1].fields, expected);
  EXPECT_EQ(repaired.repairs[0].samples, std::vector<std::int64_t>{10});
  EXPECT_NE(repaired.repairs[0].ended, "");
  EXPECT_EQ(repaired.max_seconds, 60);
  EXPECT_EQ(repaired.repairs[0].previous_max_seconds, 0);

  // The refused rows, run again, are refused again: the first attempts of samples 7 and 11
  // join the attempts table, the repaired sample 10's row is left as it was.
  StudyOptions again = options("study", design_of(12, 10, "300,300,2,40"));
  again.rerun = {"refused"};
  again.max_seconds = 60;
  const auto [again_first, again_last] = run(again);
  EXPECT_EQ(again_first.to_run, 2U);
  const std::vector<CsvRecord> second =
      read_csv_records(test::file_text(folder_ / "study" / "runs_attempts.csv"), "attempts");
  ASSERT_EQ(second.size(), 4U);
  EXPECT_EQ(second[1].fields, attempt_rows[1].fields);
  for (std::size_t r = 2; r < 4; ++r) {
    EXPECT_EQ(second[r].fields[0], r == 2 ? "7" : "11");
    EXPECT_EQ(second[r].fields[1], "refused");
    EXPECT_EQ(second[r].fields[second[r].fields.size() - 2], "1");
  }
  EXPECT_EQ(read_csv_records(table("study"), "again")[11].fields, new_rows[11].fields);
  EXPECT_EQ(record("study").repairs.back().samples, (std::vector<std::int64_t>{7, 11}));
}

// Repairs made one after the other, as a script makes them, often start within one second:
// each runs its row again and each replaced row is kept, with its own attempt number.
TEST_F(StudyGrowthTest, RepairsWithinOneSecondEachRunTheirRowsAndKeepEveryReplacedRow) {
  run(options("study", design_of(12)));
  std::vector<std::vector<std::string>> replaced;
  replaced.push_back(read_csv_records(table("study"), "first")[11].fields);
  for (int n = 1; n <= 3; ++n) {
    StudyOptions repair = options("study", design_of(12));
    repair.rerun = {"broke_down"};
    const auto [first, last] = run(repair);
    EXPECT_EQ(first.to_run, 1U) << n;
    EXPECT_EQ(last.run_now, 1U) << n;
    replaced.push_back(read_csv_records(table("study"), "repaired")[11].fields);
  }
  const StudyRecord repaired = record("study");
  ASSERT_EQ(repaired.repairs.size(), 3U);
  const std::vector<CsvRecord> attempts =
      read_csv_records(test::file_text(folder_ / "study" / "runs_attempts.csv"), "attempts");
  ASSERT_EQ(attempts.size(), 4U);
  for (std::size_t n = 0; n < 3; ++n) {
    std::vector<std::string> expected = replaced[n];
    expected.push_back(std::to_string(n + 1));
    expected.push_back(repaired.repairs[n].started);
    EXPECT_EQ(attempts[n + 1].fields, expected) << n;
    EXPECT_NE(replaced[n], replaced[n + 1]) << n;  // a new row (its wall time) each time
  }
}

TEST_F(StudyGrowthTest, ARepairStoppedMidwayFinishesAndRecordsEachRowOnce) {
  // Three rows to repair: 7 and 11 (refused) and 10 (broke down).
  run(options("whole", design_of(12)));
  const std::string before = table("whole");
  fs::copy(folder_ / "whole", folder_ / "killed");
  StudyOptions repair = options("whole", design_of(12));
  repair.rerun = {"broke_down", "refused"};
  run(repair);
  const std::string repaired = table("whole");
  const std::string attempts = test::file_text(folder_ / "whole" / "runs_attempts.csv");

  // The same repair stopped after its first row: the table as before, the record with the
  // repair unfinished, the attempts table written and one new row in the journal.
  StudyRecord stopped = record("whole");
  stopped.repairs.back().ended.clear();
  stopped.runs.back().ended.clear();
  test::write_file(folder_ / "killed" / "study.json", study_record_text(stopped));
  test::write_file(folder_ / "killed" / "runs_attempts.csv", attempts);
  const std::vector<CsvRecord> rows = read_csv_records(repaired, "repaired");
  test::write_file(folder_ / "killed" / "runs.journal", test::csv_line(rows[11].fields));

  // Resumed by a run without --rerun: only samples 7 and 11 run (10 is in the journal).
  const auto [first, last] = run(options("killed", design_of(12)));
  EXPECT_EQ(first.to_run, 2U);
  EXPECT_EQ(test::without_wall_times(table("killed")), test::without_wall_times(repaired));
  EXPECT_EQ(test::file_text(folder_ / "killed" / "runs_attempts.csv"), attempts);
  EXPECT_NE(record("killed").repairs.back().ended, "");
  EXPECT_FALSE(fs::exists(folder_ / "killed" / "runs.journal"));
}

}  // namespace
}  // namespace kaldor
