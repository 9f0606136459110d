// The run sequence: what a run writes, how many flow solves it makes of its own, where the
// survey points land, and how a run that breaks down numerically is reported.
#include "program/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "header_text.h"
#include "model/model_check.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"
#include "solver/coupled_solver.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

class RunSequence : public test::RecordedPages {
 protected:
  void SetUp() override {
    test::RecordedPages::SetUp();
    // A one-layer section 10 km deep and 30 km wide, with a warm body that drives flow.
    header_ = test::read_header(
        " 10.000  30.000  200.0  0.30  0  0\n"
        "   1\n"
        " 10.000  6.0 0.25 2.60\n"
        " 1.00 1.00 1.00\n"
        "  15.000  8.000\n"
        "  12.000  5.000\n"
        "  15.000  2.000\n"
        "  18.000  5.000\n"
        "  500.0  6.0 0.25 2.70\n");
    dialogue_.output = PlotDevice(DEVICE_PRINTER, 0);
    dialogue_.results_name = (folder_ / "run.res").string();
  }

  // Converts the header and sets the run's length: total years in `intervals` intervals of
  // `substeps` sub-steps.
  void prepare(float total, std::int32_t intervals, std::int32_t substeps) {
    convert_model_units(header_, model_);
    check_model(model_);
    model_.run.total_time = total;
    model_.run.interval_count = intervals;
    model_.run.substep_count = substeps;
    model_.run.time_step =
        total * 31560000.0F / static_cast<float>(intervals) / static_cast<float>(substeps);
  }

  // Records the history of survey points typed at these positions, km.
  void survey_at(std::initializer_list<std::pair<float, float>> points) {
    Survey& survey = model_.survey;
    survey.record_history = true;
    survey.survey_count = 0;
    for (const auto& [x, z] : points) {
      ++survey.survey_count;
      survey.survey_x(survey.survey_count) = x;
      survey.survey_z(survey.survey_count) = z;
    }
    survey.sample_count = 1;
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
  Console program_console_{in_, out_, false};
};

TEST_F(RunSequence, TwoIntervalsWriteTwoBlocksWithFlowSolvesBeforeAndAfterEach) {
  prepare(500.0F, 2, 2);  // two sub-steps: the intervals solve no flow of their own
  CoupledSolver solver;
  run_sequence(program_console_, session_, dialogue_, header_, model_, solver);
  EXPECT_EQ(solver.flow_solves(), 3);

  const std::vector<std::string> lines = results_lines();
  const std::size_t header_lines = 4 + 4 + 1;  // records 1-4, four corners, the body
  ASSERT_EQ(lines.size(), header_lines + 1 + 2 * 373);
  EXPECT_EQ(lines[header_lines], "  2");
  EXPECT_EQ(lines[header_lines + 1], "    250.0");
  EXPECT_EQ(lines[header_lines + 1 + 373], "    500.0");
  // The isotherms of the last interval are titled with its time.
  ASSERT_GE(last_page().texts.size(), 2U);
  EXPECT_EQ(last_page().texts[1].text, "500");
  EXPECT_NE(out_.str().find(" Temperatures and stream function values are recorded\n"
                            "             in the file :" +
                            dialogue_.results_name + "\n"),
            std::string::npos)
      << out_.str();
  // The body drives flow: the stream function written is not all zero.
  EXPECT_NE(model_.fields.stream_function(10, 10), 0.0F);
}

TEST_F(RunSequence, SurveyPointsTakeTheNearestNodeAndASampleEverySubStep) {
  prepare(1000.0F, 2, 3);
  survey_at({{15.0F, 5.0F}, {0.0F, 0.0F}});
  run_sequence(program_console_, session_, dialogue_, header_, model_);
  EXPECT_EQ(model_.survey.survey_column(1), 16);
  EXPECT_EQ(model_.survey.survey_row(1), 16);
  EXPECT_EQ(model_.survey.survey_column(2), 1);
  EXPECT_EQ(model_.survey.survey_row(2), 1);
  EXPECT_EQ(model_.survey.sample_count, 1 + 2 * 3);
  EXPECT_FLOAT_EQ(model_.survey.survey_record(1, 1), 500.0F);  // inside the body at the start
  EXPECT_FLOAT_EQ(model_.survey.survey_record(1, 7), model_.fields.temperature(16, 16));
}

TEST_F(RunSequence, ImpermeableSectionDrawsNoFlowPlots) {
  header_.permeability = 0.0F;
  prepare(100.0F, 1, 1);
  dialogue_.plots.flow_plots = FlowPlots::both;
  run_sequence(program_console_, session_, dialogue_, header_, model_);
  EXPECT_EQ(dialogue_.plots.flow_plots, FlowPlots::neither);
  EXPECT_EQ(model_.fields.stream_function, Field{});
}

TEST_F(RunSequence, NegativeIntervalCountWritesHeaderAndCountOnly) {
  prepare(100.0F, -1, 20);
  run_sequence(program_console_, session_, dialogue_, header_, model_);
  const std::vector<std::string> lines = results_lines();
  ASSERT_EQ(lines.size(), 4U + 4U + 1U + 1U);
  EXPECT_EQ(lines.back(), " -1");
}

TEST_F(RunSequence, ANonFiniteTemperatureEndsTheRunNamingTheInterval) {
  prepare(1000.0F, 2, 5);
  // A body without heat capacity: its first sub-step divides by zero.
  model_.anomaly.body.body_capacity_a = 0.0F;
  header_.body_capacity_a = 0.0F;
  try {
    run_sequence(program_console_, session_, dialogue_, header_, model_);
    FAIL() << "a run that produced infinite temperatures was reported as a success";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("interval 1"), std::string::npos) << e.what();
  }
  EXPECT_EQ(results_lines().size(), 4U + 4U + 1U + 1U);  // header and count, no block
  EXPECT_EQ(out_.str().find("recorded"), std::string::npos);
}

TEST_F(RunSequence, ValuesTooLargeForTheResultsFileEndTheRunAndTheKeptIntervalsReadBack) {
  // A fluid of 61 times the heat capacity carries heat so fast that the 20 sub-steps of the
  // second interval run away: its values grow past what 9.2 and 9.4 fields hold while still
  // finite.
  header_.fluid_capacity_a = 61.0F;
  prepare(7000.0F, 4, 20);
  try {
    run_sequence(program_console_, session_, dialogue_, header_, model_);
    FAIL() << "a run whose values outgrew the results file was reported as a success";
  } catch (const KaldorError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the run broke down in interval 2 (at its end): a temperature or stream-function "
              "value has grown beyond what the results file can hold; the flow is too strong "
              "for the grid (cell Peclet number 724 when the interval began; centred "
              "differences hold up to about 2 to 10): a smaller permeability cures it (or a "
              "smaller temperature contrast, a more viscous fluid); more sub-steps do not. "
              "intervals 1 to 1 are kept in " +
                  dialogue_.results_name);
  }
  EXPECT_EQ(out_.str().find("recorded"), std::string::npos);
  // The file holds the header, the count and the first interval, which read back.
  std::ifstream in(dialogue_.results_name);
  LineReader reader(in, dialogue_.results_name);
  ModelState read;
  load_model_header(reader, read);
  EXPECT_EQ(read_interval_count(reader), 4);
  const IntervalBlock block = read_interval_block(reader, 1);
  EXPECT_EQ(block.time_years, 1750.0F);
  EXPECT_TRUE(reader.at_end());
}

TEST_F(RunSequence, AHistoryTooLongToKeepIsRefusedBeforeTheResultsFileIsStarted) {
  prepare(1000.0F, 999, 3000000);
  survey_at({{15.0F, 5.0F}});
  EXPECT_THROW(run_sequence(program_console_, session_, dialogue_, header_, model_), KaldorError);
  EXPECT_FALSE(fs::exists(dialogue_.results_name));
}

}  // namespace
}  // namespace kaldor
