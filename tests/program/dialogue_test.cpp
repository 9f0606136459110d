// The questions of run mode: defaults, clamps and the time step, and the checks made
// against the model data file as soon as it is named.
#include "program/dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

// A one-layer model without anomaly, 10 km deep and 30 km wide.
class RunQuestions : public ::testing::Test {
 protected:
  void SetUp() override {
    model_file_ = (folder_ / "model.dat").string();
    std::ofstream(model_file_) << " 10.000  30.000  200.0  1.00  3  0\n"
                                  "   1\n"
                                  " 10.000  6.0 0.25 2.60\n"
                                  " 1.00 1.00 1.00\n";
  }

  // Answers from the data file prompt on; returns what the console showed.
  std::string ask(const std::string& after_name, bool interactive = false) {
    std::istringstream in(model_file_ + "\n" + after_name);
    std::ostringstream out;
    Console console(in, out, interactive);
    AnswerReader answers(console);
    ask_run_questions(answers, dialogue_, header_, model_);
    return out.str();
  }

  test::TestFolder folder_{"kaldor_dialogue_"};
  std::string model_file_;
  DialogueState dialogue_;
  ModelHeader header_;
  ModelState model_;
};

TEST_F(RunQuestions, TimeStepIsTotalSecondsOverIntervalsOverSubStepsInSinglePrecision) {
  ask("1000.\n4\n20\n1\n0\n0\nout.res\n");
  EXPECT_FLOAT_EQ(model_.run.total_time, 1000.0F);
  EXPECT_EQ(model_.run.interval_count, 4);
  EXPECT_EQ(model_.run.substep_count, 20);
  EXPECT_EQ(model_.run.time_step, 394500000.0F);
  EXPECT_EQ(dialogue_.plots.flow_plots, FlowPlots::both);
  EXPECT_EQ(dialogue_.results_name, "out.res");
  // The header was read as soon as the file was named.
  EXPECT_FLOAT_EQ(header_.section_width, 30.0F);
  EXPECT_FLOAT_EQ(model_.section.dx, 100000.0F);
}

TEST_F(RunQuestions, SubStepAndIntervalDefaults) {
  struct Case {
    const char* answers;
    std::int32_t intervals;
    std::int32_t substeps;
  };
  const Case cases[] = {
      {"10000.\n1\n0\n", 1, 58},  // 10000 / 170 with the fraction dropped
      {"1000.\n1\n0\n", 1, 20},   // 5 is raised to the minimum of 20
      {"1000.\n1\n7\n", 1, 20},    {"1000.\n0\n25\n", 1, 25},  // no intervals means one
      {"1000.\n5 \n25\n", 50, 25},                             // the blank counts as a zero
  };
  for (const Case& c : cases) {
    model_ = ModelState{};
    ask(std::string(c.answers) + "0\n0\n0\nout.res\n");
    EXPECT_EQ(model_.run.interval_count, c.intervals) << c.answers;
    EXPECT_EQ(model_.run.substep_count, c.substeps) << c.answers;
  }
}

TEST_F(RunQuestions, ATotalTimeWhoseDefaultSubStepsCannotBeCountedIsRefused) {
  EXPECT_THROW(ask("1E30\n1\n0\n0\n0\n0\nout.res\n"), KaldorError);
}

TEST_F(RunQuestions, ATotalTimeOfZeroIsRefusedBeforeTheOtherQuestions) {
  // Each answer reads as 0 years: empty, zero, and a value too small for a float.
  for (const char* zero : {"0", "", "0.000", "1E-60"}) {
    try {
      ask(std::string(zero) + "\n1\n20\n0\n0\n0\nout.res\n");
      ADD_FAILURE() << "a total time of \"" << zero << "\" was accepted";
    } catch (const KaldorError& e) {
      EXPECT_EQ(std::string(e.what()),
                "answer to \"Enter total length of time (FP):\" refused: a total time of 0 "
                "years leaves nothing to run");
    }
  }
  // On a terminal the question is asked again and the next answer used.
  const std::string shown = ask("0\n1000.\n4\n20\n0\n0\n0\nout.res\n", true);
  EXPECT_NE(shown.find(" a total time of 0 years leaves nothing to run; please answer again.\n"
                       " Enter total length of time (FP): "),
            std::string::npos)
      << shown;
  EXPECT_EQ(model_.run.time_step, 394500000.0F);
}

TEST_F(RunQuestions, RunsBackwardsOrLongerThanTheResultsFileHoldsAreRefusedAtTheirPrompts) {
  // Piped answers end the program at the first refusal, naming the question and the reason.
  struct Case {
    const char* answers;
    const char* refused;
  };
  const Case cases[] = {
      {"-20000.\n4\n20\n",
       "answer to \"Enter total length of time (FP):\" refused: a total "
       "time must be a positive number of years"},
      {"1000.\n-5\n20\n",
       "answer to \"Enter number of recorded intervals (INT):\" refused: a "
       "run cannot record a negative number of intervals"},
      // Ten million years would be written as asterisks in the block times' 9.1 fields.
      {"10000000.\n2\n20\n",
       "answer to \"Enter total length of time (FP):\" refused: the "
       "results file writes each interval's time in 9 columns with 1 "
       "decimal, which cannot hold 10000000.0 years; the longest run it can "
       "record is 9999999 years (times are kept to 7 digits)"},
  };
  for (const Case& c : cases) {
    try {
      ask(std::string(c.answers) + "0\n0\n0\nout.res\n");
      ADD_FAILURE() << c.answers << " was accepted";
    } catch (const KaldorError& e) {
      EXPECT_EQ(std::string(e.what()), c.refused);
    }
  }
  // The longest total the file holds is still run.
  model_ = ModelState{};
  ask("9999999.\n2\n20\n0\n0\n0\nout.res\n");
  EXPECT_EQ(model_.run.total_time, 9999999.0F);
}

TEST_F(RunQuestions, SurveyCountIsClampedToOneToTen) {
  const std::pair<const char*, std::int32_t> cases[] = {{"12", 10}, {"0", 1}, {"-3", 1}, {"2", 2}};
  for (const auto& [typed, expected] : cases) {
    model_ = ModelState{};
    std::string points;
    for (std::int32_t p = 0; p < expected; ++p) points += "15, 5\n";
    ask(std::string("1000.\n1\n20\n0\n0\n1\n") + typed + "\n" + points + "out.res\n");
    EXPECT_EQ(model_.survey.survey_count, expected) << typed;
    EXPECT_EQ(model_.survey.sample_count, 1);
    EXPECT_FLOAT_EQ(model_.survey.survey_x(expected), 15.0F);
    EXPECT_FLOAT_EQ(model_.survey.survey_z(expected), 5.0F);
  }
}

TEST_F(RunQuestions, SurveyPointOutsideTheSectionIsRefused) {
  // Piped input: the refusal ends the program.
  EXPECT_THROW(ask("1000.\n1\n20\n0\n0\n1\n1\n31, 5\nout.res\n"), KaldorError);
  // On a terminal the point is asked again.
  model_ = ModelState{};
  std::string shown = ask("1000.\n1\n20\n0\n0\n1\n1\n-1 5\n30 10\nout.res\n", true);
  EXPECT_NE(shown.find("lies outside the section"), std::string::npos) << shown;
  EXPECT_FLOAT_EQ(model_.survey.survey_x(1), 30.0F);
  EXPECT_FLOAT_EQ(model_.survey.survey_z(1), 10.0F);
}

TEST_F(RunQuestions, SurveyPointsFarOutsideTheSectionAreRefusedLikeAnyOther) {
  // Positions whose node number no integer can hold: refused by their position, before any
  // node is worked out from them.
  for (const char* typed : {"1e30 5", "-1e30 5", "15 1e30", "15 -3e38"}) {
    model_ = ModelState{};
    std::string shown =
        ask(std::string("1000.\n1\n20\n0\n0\n1\n1\n") + typed + "\n15 5\nout.res\n", true);
    EXPECT_NE(shown.find("lies outside the section"), std::string::npos) << typed << "\n" << shown;
    EXPECT_FLOAT_EQ(model_.survey.survey_x(1), 15.0F) << typed;
    EXPECT_FLOAT_EQ(model_.survey.survey_z(1), 5.0F) << typed;
  }
}

TEST_F(RunQuestions, ResultsFileMayNotBeTheModelDataFile) {
  EXPECT_THROW(ask("1000.\n1\n20\n0\n0\n0\n" + model_file_ + "\n"), KaldorError);
  std::string shown = ask("1000.\n1\n20\n0\n0\n0\n" + model_file_ + "\nother.res\n", true);
  EXPECT_NE(shown.find("may not be the model data file"), std::string::npos);
  EXPECT_EQ(dialogue_.results_name, "other.res");
}

TEST_F(RunQuestions, BadModelFileIsReportedAtOnceAndAskedAgainOnATerminal) {
  const std::string bad = (folder_ / "bad.dat").string();
  std::ofstream(bad) << " 10.000  30.000  200.0  1.00  3  0\n  32\n";
  std::istringstream in(bad + "\n" + model_file_ + "\n1000.\n1\n20\n0\n0\n0\nout.res\n");
  std::ostringstream out;
  Console console(in, out, true);
  AnswerReader answers(console);
  ask_run_questions(answers, dialogue_, header_, model_);
  EXPECT_EQ(dialogue_.input_name, model_file_);
  EXPECT_NE(out.str().find("32"), std::string::npos) << out.str();
}

TEST(PaddedName, ShortNamesArePaddedToTwelveAndLongOnesKept) {
  EXPECT_EQ(padded_name("run1.res"), "run1.res    ");
  EXPECT_EQ(padded_name("a-long-results-name.res"), "a-long-results-name.res");
}

}  // namespace
}  // namespace kaldor
