// The run sequence: what a run writes, how many flow solves it makes of its own, where the
// survey points land, and how a run that breaks down numerically is reported.
#include "driver/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/errors.h"
#include "driver/initial_fields.h"
#include "plotting/plot_session.h"
#include "solver/solve_flow.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

class RunSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    // A one-layer section 10 km deep and 30 km wide, with a warm body that drives flow.
    header_.section_depth = 10.0F;
    header_.section_width = 30.0F;
    header_.base_temperature = 200.0F;
    header_.permeability = 0.3F;
    header_.anomaly_kind = 0;
    header_.layer_count = 1;
    header_.layer_base_depth(1) = 10.0F;
    header_.layer_conductivity(1) = 6.0F;
    header_.layer_capacity_a(1) = 0.25F;
    header_.layer_capacity_b(1) = 2.6F;
    header_.fluid_capacity_a = 1.0F;
    header_.fluid_capacity_b = 1.0F;
    header_.viscosity = 1.0F;
    const float corners[4][2] = {{15.0F, 8.0F}, {12.0F, 5.0F}, {15.0F, 2.0F}, {18.0F, 5.0F}};
    for (std::int32_t k = 1; k <= 4; ++k) {
      header_.corner_x(k) = corners[k - 1][0];
      header_.corner_z(k) = corners[k - 1][1];
    }
    header_.body_temperature = 500.0F;
    header_.body_conductivity = 6.0F;
    header_.body_capacity_a = 0.25F;
    header_.body_capacity_b = 2.7F;

    dialogue_.device = 1;  // the printer: pages end without waiting
    dialogue_.port = 0;
    dialogue_.results_name = (folder_ / "run.res").string();
    PlotOutputOptions options;
    options.console = &console_;
    options.write_files = false;
    configure_plot_output(options);
  }
  void TearDown() override {
    PlotOutputOptions quiet;
    quiet.write_files = false;
    configure_plot_output(quiet);
  }

  // Converts the header and sets the run's length: total years in `intervals` intervals of
  // `substeps` sub-steps.
  void prepare(float total, std::int32_t intervals, std::int32_t substeps) {
    convert_model_units(header_, model_);
    check_model(model_);
    model_.total_time = total;
    model_.interval_count = intervals;
    model_.substep_count = substeps;
    model_.time_step =
        total * SECONDS_PER_YEAR_RUN / static_cast<float>(intervals) / static_cast<float>(substeps);
  }

  std::vector<std::string> results_lines() const {
    std::vector<std::string> lines;
    std::ifstream in(dialogue_.results_name);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test::TestFolder folder_{"kaldor_run_sequence_"};
  ModelHeader header_;
  ModelState model_;
  DialogueState dialogue_;
  std::istringstream in_;
  std::ostringstream out_;
  Console console_{in_, out_, false};
};

TEST_F(RunSequence, TwoIntervalsWriteTwoBlocksWithFlowSolvesBeforeAndAfterEach) {
  prepare(500.0F, 2, 2);  // two sub-steps: the intervals solve no flow of their own
  const std::int64_t before = flow_solve_calls();
  run_sequence(console_, dialogue_, header_, model_);
  EXPECT_EQ(flow_solve_calls() - before, 3);

  const std::vector<std::string> lines = results_lines();
  const std::size_t header_lines = 4 + 4 + 1;  // records 1-4, four corners, the body
  ASSERT_EQ(lines.size(), header_lines + 1 + 2 * 373);
  EXPECT_EQ(lines[header_lines], "  2");
  EXPECT_EQ(lines[header_lines + 1], "    250.0");
  EXPECT_EQ(lines[header_lines + 1 + 373], "    500.0");
  EXPECT_FLOAT_EQ(dialogue_.model_time, 500.0F);
  EXPECT_NE(out_.str().find(" Temperatures and stream function values are recorded\n"
                            "             in the file :" +
                            dialogue_.results_name + "\n"),
            std::string::npos)
      << out_.str();
  // The body drives flow: the stream function written is not all zero.
  EXPECT_NE(model_.stream_function(10, 10), 0.0F);
}

TEST_F(RunSequence, SurveyPointsTakeTheNearestNodeAndASampleEverySubStep) {
  prepare(1000.0F, 2, 3);
  model_.record_history = 1;
  model_.survey_count = 2;
  model_.survey_x(1) = 15.0F;
  model_.survey_z(1) = 5.0F;
  model_.survey_x(2) = 0.0F;
  model_.survey_z(2) = 0.0F;
  model_.sample_count = 1;
  run_sequence(console_, dialogue_, header_, model_);
  EXPECT_EQ(model_.survey_column(1), 16);
  EXPECT_EQ(model_.survey_row(1), 16);
  EXPECT_EQ(model_.survey_column(2), 1);
  EXPECT_EQ(model_.survey_row(2), 1);
  EXPECT_EQ(model_.sample_count, 1 + 2 * 3);
  EXPECT_FLOAT_EQ(model_.survey_record(1, 1), 500.0F);  // inside the body at the start
  EXPECT_FLOAT_EQ(model_.survey_record(1, 7), model_.temperature(16, 16));
}

TEST_F(RunSequence, ImpermeableSectionDrawsNoFlowPlots) {
  header_.permeability = 0.0F;
  prepare(100.0F, 1, 1);
  dialogue_.flow_plots = 1;
  run_sequence(console_, dialogue_, header_, model_);
  EXPECT_EQ(dialogue_.flow_plots, 0);
  EXPECT_EQ(model_.stream_function, Field{});
}

TEST_F(RunSequence, NegativeIntervalCountWritesHeaderAndCountOnly) {
  prepare(100.0F, -1, 20);
  run_sequence(console_, dialogue_, header_, model_);
  const std::vector<std::string> lines = results_lines();
  ASSERT_EQ(lines.size(), 4U + 4U + 1U + 1U);
  EXPECT_EQ(lines.back(), " -1");
}

TEST_F(RunSequence, ANonFiniteTemperatureEndsTheRunNamingTheInterval) {
  prepare(1000.0F, 2, 5);
  // A body without heat capacity: its first sub-step divides by zero.
  model_.body_capacity_a = 0.0F;
  header_.body_capacity_a = 0.0F;
  try {
    run_sequence(console_, dialogue_, header_, model_);
    FAIL() << "a run that produced infinite temperatures was reported as a success";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("interval 1"), std::string::npos) << e.what();
  }
  EXPECT_EQ(results_lines().size(), 4U + 4U + 1U + 1U);  // header and count, no block
  EXPECT_EQ(out_.str().find("recorded"), std::string::npos);
}

TEST_F(RunSequence, AHistoryTooLongToKeepIsRefusedBeforeTheResultsFileIsStarted) {
  prepare(1000.0F, 999, 3000000);
  model_.record_history = 1;
  model_.survey_count = 1;
  model_.survey_x(1) = 15.0F;
  model_.survey_z(1) = 5.0F;
  EXPECT_THROW(run_sequence(console_, dialogue_, header_, model_), KaldorError);
  EXPECT_FALSE(fs::exists(dialogue_.results_name));
}

}  // namespace
}  // namespace kaldor
