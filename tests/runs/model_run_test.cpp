// Runs driven from code: the request refused as the console refuses its answers, the
// intervals kept as they run, a breakdown that keeps the intervals before it, a run stopped
// between sub-steps that goes on as if never stopped, and runs that share nothing.
#include "runs/model_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"

namespace kaldor {
namespace {

std::string example_text(const std::string& name) {
  std::ifstream in(std::string(KALDOR_SOURCE_DIR) + "/examples/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ModelHeader example_header(const std::string& name) {
  ModelState model;
  return load_model_text(example_text(name), name, model);
}

std::string results_text(const ModelRun& run) {
  std::ostringstream out;
  run.write_results(out);
  return out.str();
}

TEST(RunRequestChecks, WhatTheConsoleRefusesIsRefusedWithItsReason) {
  const ModelHeader body = example_header("body.dat");
  struct Case {
    RunRequest request;
    const char* reason;
  };
  const Case cases[] = {
      {{0.0, 4, 50, {}}, "a total time of 0 years leaves nothing to run"},
      {{-20000.0, 4, 50, {}}, "a total time must be a positive number of years"},
      {{1e-43, 1, 20, {}}, "a total time below 0.05 years would be recorded as 0.0 years"},
      {{20000.0, -5, 50, {}}, "a run cannot record a negative number of intervals"},
      {{20000.0, 1000, 50, {}}, "a run records at most 999 intervals"},
      {{20000.0, 4, -1, {}}, "the sub-steps per interval must lie within 0..99999"},
      {{20000.0, 4, 50, {{31.0F, 5.0F}}}, "the point (31, 5) km lies outside the section"},
      {{20000.0, 4, 50, std::vector<SurveyPoint>(11, SurveyPoint{1.0F, 1.0F})},
       "a run surveys at most 10 points"},
  };
  for (const Case& c : cases) {
    try {
      ModelRun run(body, c.request, "body.dat");
      ADD_FAILURE() << c.reason << ": the request was accepted";
    } catch (const RunRefused& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0U) << e.what();
    }
  }
}

TEST(ModelRunSteps, KeepsEachIntervalAndWritesTheFileOfWhatHasRun) {
  ModelRun run(example_header("body.dat"), {20000.0, 4, 50, {{15.0F, 5.0F}, {5.0F, 5.0F}}},
               "body.dat");
  EXPECT_EQ(run.interval_count(), 4);
  EXPECT_EQ(run.step(), 1);
  EXPECT_EQ(run.step(), 2);
  ASSERT_EQ(run.intervals().size(), 2U);
  EXPECT_EQ(run.intervals()[1].time_years, 10000.0F);
  EXPECT_EQ(run.intervals()[1].fields.temperature, run.model().fields.temperature);
  // One survey sample per sub-step after the initial one.
  EXPECT_EQ(run.model().survey.sample_count, 1 + 2 * 50);

  // Half a run writes a file that says it holds two intervals.
  const std::string half = results_text(run);
  EXPECT_NE(half.find("\n  2\n"), std::string::npos);
  run.run_to_end();
  EXPECT_TRUE(run.finished());
  EXPECT_THROW(run.step(), KaldorError);
  // The whole run's file holds the same first two blocks, then two more.
  const std::string whole = results_text(run);
  const std::size_t half_blocks = half.find("\n  2\n") + 5;
  const std::size_t whole_blocks = whole.find("\n  4\n") + 5;
  ASSERT_EQ(half_blocks, whole_blocks);
  EXPECT_EQ(whole.compare(whole_blocks, half.size() - half_blocks, half, half_blocks), 0);
  EXPECT_EQ(whole.size() - whole_blocks, 2 * (half.size() - half_blocks));
}

// The record holds what the results file says, and what kaldor-export works out from the
// file: each interval's fields read back, its summary row and each column's heat flow.
TEST(RunRecordOfARun, HoldsTheResultsFilesValuesAndWhatIsWorkedOutFromThem) {
  ModelRun run(example_header("cell.dat"), {2000.0, 3, 40, {{3.0F, 2.0F}}}, "cell.dat");
  run.run_to_end();
  const RunRecord& record = run.record();
  ASSERT_EQ(record.intervals.size(), 3U);

  std::istringstream file(results_text(run));
  LineReader reader(file, "cell.res");
  auto model = std::make_unique<ModelState>();
  load_model_header(reader, *model);
  ASSERT_EQ(read_interval_count(reader), 3);
  const SummaryReference reference = summary_reference(*model);
  for (std::int32_t k = 1; k <= 3; ++k) {
    const IntervalBlock block = read_interval_block(reader, k);
    const IntervalRecord& interval = record.intervals[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(interval.fields.temperature, block.fields.temperature) << "interval " << k;
    EXPECT_EQ(interval.fields.stream_function, block.fields.stream_function) << "interval " << k;
    const IntervalSummary row =
        summarize_interval(k, block.time_years, block.fields, model->section, reference);
    EXPECT_EQ(summary_values(interval.summary), summary_values(row)) << "interval " << k;
    EXPECT_EQ(interval.summary.interval, k);
    EXPECT_EQ(interval.surface_heat_flow(16),
              surface_heat_flow(block.fields.temperature, 16, reference.surface));
  }
  // One survey point, the initial sample and one per sub-step, the last at the run's end.
  ASSERT_EQ(record.survey.samples.size(), 1U);
  EXPECT_EQ(record.survey.samples[0].size(), 1U + 3U * 40U);
  EXPECT_NEAR(record.survey.years.back(), 2000.0, 1.0);
}

// Notes carry a code and their numbers beside the console's text; the cell Peclet number is
// noted once, at the first interval above the limit, with the number of its summary row.
TEST(RunRecordOfARun, NotesCarryCodesNumbersAndTheConsolesText) {
  ModelHeader header = example_header("body.dat");
  set_header_parameter(header, "permeability", 3.0);
  ModelRun run(header, {4000.0, 4, 20, {}}, "body.dat");
  run.run_to_end();
  std::vector<std::string> codes;
  for (const RunNote& note : run.record().notes) codes.push_back(note.code);
  EXPECT_EQ(codes,
            (std::vector<std::string>{"lateral_contrast", "cell_peclet", "temperature_bounds"}));
  const RunNote& peclet = run.record().notes[1];
  const IntervalSummary& row =
      run.record().intervals[static_cast<std::size_t>(peclet.interval - 1)].summary;
  EXPECT_EQ(peclet.numbers.front(), (std::pair<std::string, double>{"peclet", row.peclet}));
  EXPECT_NE(peclet.text.find("after interval " + std::to_string(peclet.interval)),
            std::string::npos);

  set_header_parameter(header, "contact_rule", 1);
  ModelRun conserving(header, {4000.0, 1, 20, {}}, "body.dat");
  EXPECT_TRUE(conserving.record().notes.empty());
}

// Temperatures are watched against the range the surface, the base and the initial field
// allow: the demo-like cell under strong flow overshoots its 450 C body and undershoots its
// 0 C surface; the note names the first such interval, the node and the cause (the flow),
// and every row of the summary carries how far it went beyond. The shipped cell stays within.
TEST(TemperatureBoundsWatch, TheFirstIntervalBeyondIsNotedWithNodeAndCause) {
  ModelHeader header = example_header("cell.dat");
  set_header_parameter(header, "permeability", 3.0);
  ModelRun strong(header, {4000.0, 4, 200, {}}, "cell.dat");
  strong.run_to_end();
  const RunRecord& record = strong.record();
  float largest = 0.0F;
  for (const IntervalRecord& interval : record.intervals) {
    largest = std::max(largest, interval.summary.excursion);
  }
  EXPECT_GT(largest, 5.0F);
  const auto note = std::find_if(record.notes.begin(), record.notes.end(),
                                 [](const RunNote& n) { return n.code == "temperature_bounds"; });
  ASSERT_NE(note, record.notes.end());
  const IntervalSummary& first =
      record.intervals[static_cast<std::size_t>(note->interval - 1)].summary;
  EXPECT_GT(first.excursion, 0.0F);
  for (std::int32_t k = 1; k < note->interval; ++k) {
    EXPECT_EQ(record.intervals[static_cast<std::size_t>(k - 1)].summary.excursion, 0.0F);
  }
  EXPECT_NE(note->text.find("a smaller permeability cures it"), std::string::npos) << note->text;
  EXPECT_EQ(note->numbers[2].first, "temperature");
  const auto t = static_cast<float>(note->numbers[2].second);
  EXPECT_TRUE(t == first.temperature_max || t == first.temperature_min) << t;

  ModelRun shipped(example_header("cell.dat"), {4000.0, 4, 200, {}}, "cell.dat");
  shipped.run_to_end();
  for (const IntervalRecord& interval : shipped.record().intervals) {
    EXPECT_EQ(interval.summary.excursion, 0.0F) << interval.summary.interval;
  }
}

// The advice on a breakdown follows its cause: a flow too strong for the grid is cured by a
// smaller permeability whatever the sub-steps (the cell at 99 times its permeability breaks
// down in its first interval with 20, 200 and 2,000 sub-steps alike), long sub-steps by more
// of them, and anything else is no case for either.
TEST(BreakdownAdvice, FollowsTheCause) {
  struct Case {
    BreakdownCause cause;
    const char* advice;
  };
  const Case cases[] = {
      {{342.0F, 1.0F}, "the flow is too strong for the grid (cell Peclet number 342 when the"},
      {{342.0F, 8.0F}, "the flow is too strong for the grid"},
      {{0.5F, 3.0F}, "the sub-steps are long (they slow changes by a factor of 3): more sub-steps"},
      {{0.5F, 1.05F}, "neither the flow nor the sub-steps explain it"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(breakdown_advice(c.cause).starts_with(c.advice)) << breakdown_advice(c.cause);
  }
  ModelHeader cell = example_header("cell.dat");
  set_header_parameter(cell, "permeability", 99.0);
  for (const std::int32_t substeps : {20, 200, 2000}) {
    ModelRun run(cell, {4000.0, 4, substeps, {}}, "cell.dat");
    try {
      run.run_to_end();
      ADD_FAILURE() << substeps << " sub-steps: the run was reported complete";
    } catch (const RunBrokeDown& broken) {
      EXPECT_EQ(broken.interval(), 1) << substeps;
      EXPECT_NE(std::string(broken.what()).find("a smaller permeability cures it"),
                std::string::npos)
          << broken.what();
    }
  }
}

// A run longer than the results file's time field holds (ten million years) runs from code
// as any other; only its results file is refused, whole, saying why.
TEST(ModelRunSteps, ALongerRunThanTheResultsFileHoldsRunsAndOnlyItsFileIsRefused) {
  ModelRun run(example_header("cell.dat"), {1e7, 2, 20, {}}, "cell.dat");
  run.run_to_end();
  ASSERT_EQ(run.record().intervals.size(), 2U);
  EXPECT_EQ(run.record().intervals[1].summary.time_years, 1e7F);
  std::ostringstream out;
  try {
    run.write_results(out);
    ADD_FAILURE() << "a results file that cannot hold its times was written";
  } catch (const KaldorError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "the results file writes each interval's time in 9 columns with 1 decimal, which "
        "cannot hold 10000000.0 years"))
        << e.what();
  }
  EXPECT_EQ(out.str(), "");
}

TEST(ModelRunSteps, ABreakdownKeepsTheIntervalsBeforeIt) {
  // The body with a hundred times its permeability and 25-year sub-steps: the flow outruns
  // the grid and the temperatures blow up in the fourth interval.
  ModelHeader header = example_header("body.dat");
  set_header_parameter(header, "permeability", 40.0);
  ModelRun run(header, {3000.0, 6, 20, {}}, "body.dat");
  try {
    run.run_to_end();
    FAIL() << "a run with infinite temperatures was reported as complete";
  } catch (const RunBrokeDown& broken) {
    EXPECT_EQ(broken.interval(), 4);
    EXPECT_EQ(broken.where(), "sub-step 13");
  }
  EXPECT_EQ(run.intervals_done(), 3);
  ASSERT_EQ(run.intervals().size(), 3U);
  EXPECT_EQ(run.intervals()[2].time_years, 1500.0F);
  // What was kept is a complete file of three intervals.
  EXPECT_NE(results_text(run).find("\n  3\n"), std::string::npos);
}

TEST(ModelRunSteps, AStoppedIntervalLeavesTheRunAtItsLastWholeInterval) {
  const ModelHeader body = example_header("body.dat");
  const RunRequest request{20000.0, 3, 60, {{15.0F, 5.0F}}};
  ModelRun alone(body, request, "body.dat");
  alone.run_to_end();

  ModelRun stopped(body, request, "body.dat");
  ASSERT_EQ(stopped.step(), 1);
  const Fields after_first = stopped.model().fields;
  // Stopped at its 25th sub-step: the interval is not kept and the fields are interval 1's.
  int asked = 0;
  stopped.set_stop_check([&] { return ++asked == 25; });
  EXPECT_THROW(stopped.step(), RunStopped);
  EXPECT_EQ(asked, 25);
  EXPECT_EQ(stopped.intervals_done(), 1);
  EXPECT_EQ(stopped.intervals().size(), 1U);
  EXPECT_EQ(stopped.model().fields.temperature, after_first.temperature);
  EXPECT_EQ(stopped.model().fields.stream_function, after_first.stream_function);
  // Stepped on (asked after every sub-step, never stopping): the run never stopped, to the bit.
  stopped.set_stop_check([&] { return ++asked < 0; });
  stopped.run_to_end();
  EXPECT_EQ(asked, 25 + 2 * 60);
  EXPECT_EQ(results_text(stopped), results_text(alone));
  EXPECT_EQ(stopped.record().survey.samples, alone.record().survey.samples);
}

TEST(ModelRunSteps, RunsStepInTurnAsTheyRunAlone) {
  // Two runs made in turn, interval by interval, give what each gives alone: nothing of one
  // run lives outside its object.
  const ModelHeader body = example_header("body.dat");
  const ModelHeader zone = example_header("raised_zone.dat");
  ModelRun body_alone(body, {20000.0, 3, 40, {}}, "body.dat");
  body_alone.run_to_end();
  ModelRun zone_alone(zone, {10000.0, 3, 40, {}}, "raised_zone.dat");
  zone_alone.run_to_end();

  ModelRun body_run(body, {20000.0, 3, 40, {}}, "body.dat");
  ModelRun zone_run(zone, {10000.0, 3, 40, {}}, "raised_zone.dat");
  while (!body_run.finished()) {
    body_run.step();
    zone_run.step();
  }
  EXPECT_EQ(results_text(body_run), results_text(body_alone));
  EXPECT_EQ(results_text(zone_run), results_text(zone_alone));
  EXPECT_EQ(body_run.flow_solves(), body_alone.flow_solves());
}

}  // namespace
}  // namespace kaldor
