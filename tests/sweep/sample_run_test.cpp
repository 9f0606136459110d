// One sample run whole: its numbers are kaldor-export's for the results file of the same run,
// a run that breaks down or is refused says so in its outcome, and the cell Peclet number
// follows its definition.
#include "sweep/sample_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "export/vtk_files.h"
#include "runs/model_run.h"
#include "solver/coupled_solver.h"
#include "sweep/parameter_decimals.h"
#include "sweep/runs_table.h"
#include "sweep_fixtures.h"
#include "test_folder.h"

namespace kaldor {
namespace {

using test::example_header;

// For each model, the sample is run with its results file kept, and that file is exported into the
// folder. The summary's last row is then compared as text with the sample's runs-table row, so
// both must print the same rounded numbers.
TEST(SampleRun, TheNumbersAreKaldorExportsForTheSameResultsFile) {
  // A convecting cell and a body whose flow the results file's four decimals round coarsely.
  struct Case {
    const char* model;
    const char* design;
  };
  const Case cases[] = {
      {"cell.dat", "years,intervals,substeps,permeability\n2000,4,50,2.5\n"},
      {"body.dat", "years,intervals,substeps,base_temperature_c\n20000,2,50,180\n"},
      {"raised_zone.dat", "years,intervals,substeps\n10000,2,50\n"},
  };
  test::TestFolder folder("sweep_numbers_");
  for (const Case& c : cases) {
    const DesignTable design = read_design(c.design, "d.csv");
    const SampleOutcome outcome = run_sample(example_header(c.model), design, 0, true);
    ASSERT_EQ(outcome.status, SampleStatus::kOk) << c.model << ": " << outcome.message;

    // kaldor-export on the results file the sample kept.
    const std::string stem = std::string(c.model).substr(0, std::string(c.model).find('.'));
    const std::string results = (folder / (stem + ".res")).string();
    test::write_file(results, outcome.results);
    std::ostringstream shown;
    export_results(ExportRequest(results, folder.path().string()), shown);
    const std::string summary = test::file_text(folder / (stem + "_summary.csv"));

    // The header is joined to the row so that column_of can find a column by name; one row gives
    // one cell per column.
    const std::string row = runs_table_header(design) + runs_table_row(design, 0, outcome);
    for (const char* column : {"rayleigh", "nusselt", "t_min_C", "t_max_C", "psi_max_abs_cm2_s",
                               "speed_max_cm_yr", "surface_heat_flow_mean_hfu"}) {
      const std::vector<std::string> exported = test::column_of(summary, column);
      ASSERT_FALSE(exported.empty()) << summary;
      // back() is the summary's last row, the interval the run ended on.
      EXPECT_EQ(test::column_of(row, column), std::vector<std::string>{exported.back()})
          << c.model << " " << column;
    }
  }
}

// The columns over time against kaldor-export's summary of every interval of the same run and
// the run's own survey record.
TEST(SampleRun, TheSeriesIsTheSummaryOfEveryIntervalAndTheSurveysLastTemperatures) {
  const DesignTable design = read_design(
      "years,intervals,substeps,permeability,survey\n2000,8,50,2.5,1.5 1; 3 2\n", "d.csv");
  const ModelHeader cell = example_header("cell.dat");
  test::TestFolder folder("sweep_series_");
  // steady_window sets how many intervals back the change is measured, clipped to the run. With 8
  // intervals, before is 6 for window 1, 4 for window 3, and 0 for windows 7 and 20.
  for (const std::int32_t window : {1, 3, 7, 20}) {
    SampleOptions options;
    options.keep_results = true;
    options.steady_window = window;
    const SampleOutcome outcome = run_sample(cell, design, 0, options);
    ASSERT_EQ(outcome.status, SampleStatus::kOk) << outcome.message;
    test::write_file(folder / "cell.res", outcome.results);
    std::ostringstream shown;
    export_results(ExportRequest((folder / "cell.res").string(), folder.path().string()), shown);
    const std::string summary = test::file_text(folder / "cell_summary.csv");
    const auto numbers = [&](const char* column) {
      std::vector<float> values;
      for (const std::string& cell_text : test::column_of(summary, column)) {
        values.push_back(std::stof(cell_text));
      }
      return values;
    };
    const std::vector<float> nu = numbers("nusselt");
    const std::vector<float> t_max = numbers("t_max_C");
    const std::vector<float> psi = numbers("psi_max_abs_cm2_s");
    ASSERT_EQ(nu.size(), 8U);
    const std::size_t before = 7 - std::min<std::size_t>(static_cast<std::size_t>(window), 7);
    const SampleSeries& series = outcome.series;
    EXPECT_EQ(series.intervals_run, 8);
    EXPECT_TRUE(series.has_change);
    // Equality is exact: the series must hold the numbers as the summary writes them, read back
    // here with stof.
    EXPECT_EQ(series.nusselt_change, nu[7] - nu[before]) << window;
    EXPECT_EQ(series.t_max_change, t_max[7] - t_max[before]) << window;
    const auto largest = [&](const char* column) {
      const std::vector<float> values = numbers(column);
      return *std::max_element(values.begin(), values.end());
    };
    EXPECT_EQ(series.t_max_max, largest("t_max_C"));
    EXPECT_EQ(series.peclet_max, largest("peclet"));
    EXPECT_EQ(series.excursion_max, largest("excursion_C"));
    // Convection starts in the first interval, counted from 1, whose Nusselt number exceeds 1.01
    // while the largest absolute stream function exceeds 1e-4.
    std::int32_t started = 0;
    for (std::size_t k = 0; k < nu.size() && started == 0; ++k) {
      if (nu[k] > 1.01F && psi[k] > 1e-4F) started = static_cast<std::int32_t>(k + 1);
    }
    EXPECT_GT(started, 0);
    EXPECT_EQ(series.convection_interval, started);
    // No until_steady is set here, so steadiness was not asked.
    EXPECT_FALSE(series.steady_asked);
  }

  // The survey's last temperatures are the run's own.
  const SampleSetup setup = sample_setup(cell, design, 0);
  ModelRun run(setup.header, setup.request);
  run.run_to_end();
  const SampleOutcome outcome = run_sample(cell, design, 0, false);
  ASSERT_EQ(outcome.series.survey_last.size(), 2U);
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(outcome.series.survey_last[p], run.record().survey.samples[p].back());
  }
  const std::string row = runs_table_header(design) + runs_table_row(design, 0, outcome);
  // The survey_last_C cell joins each point's shortest text with "; ", in survey order.
  EXPECT_EQ(test::column_of(row, "survey_last_C"),
            std::vector<std::string>{shortest_text(outcome.series.survey_last[0]) + "; " +
                                     shortest_text(outcome.series.survey_last[1])});
  // With steadiness not asked, the steady cell is empty rather than no.
  EXPECT_EQ(test::column_of(row, "steady"), std::vector<std::string>{""});

  // A run of one interval has no change; conduction alone never starts convecting.
  const SampleOutcome one =
      run_sample(cell, read_design("years,intervals,substeps\n300,1,20\n", "d.csv"), 0, false);
  // convection_interval 0 means convection never started.
  EXPECT_FALSE(one.series.has_change);
  EXPECT_EQ(one.series.convection_interval, 0);
}

TEST(SampleRun, ASampleStopsWhenSteadyOrOutOfTimeAndItsRowSaysWhy) {
  const DesignTable design =
      read_design("years,intervals,substeps,permeability\n2000,8,50,2.5\n", "d.csv");
  const ModelHeader cell = example_header("cell.dat");
  struct Case {
    std::int32_t window;
    double until_steady;
    double max_seconds;
    SampleStatus status;
    std::int32_t intervals_run;
    bool steady;
    const char* message;
  };
  // With until_steady huge, the run stops as soon as the window is full: window 2 needs intervals
  // 1 to 3, and window 5 needs intervals 1 to 6. A max_seconds of 0 sets no limit, while 1e-9 s is
  // used up by the first interval.
  const Case cases[] = {
      // Any change is small enough: stops once the window is full.
      {2, 1e9, 0.0, SampleStatus::kOk, 3, true, ""},
      {5, 1e9, 0.0, SampleStatus::kOk, 6, true, ""},
      // No change is: runs to its end, not steady.
      {3, 1e-12, 0.0, SampleStatus::kOk, 8, false, ""},
      // Out of time after the first interval.
      {3, 0.0, 1e-9, SampleStatus::kTimedOut, 1, false,
       "stopped after interval 1 of 8: the sample's time limit of 1e-09 s (--max-seconds) was "
       "reached"},
      {3, 0.0, 1e6, SampleStatus::kOk, 8, false, ""},
  };
  for (const Case& c : cases) {
    SampleOptions options;
    options.steady_window = c.window;
    options.until_steady = c.until_steady;
    options.max_seconds = c.max_seconds;
    options.keep_results = true;
    const SampleOutcome outcome = run_sample(cell, design, 0, options);
    EXPECT_EQ(outcome.status, c.status) << outcome.message;
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.series.intervals_run, c.intervals_run);
    EXPECT_EQ(outcome.series.steady, c.steady);
    // Even a run stopped early keeps its last interval, numbered by how many intervals it ran.
    EXPECT_TRUE(outcome.has_last_interval);
    EXPECT_EQ(outcome.last.interval, c.intervals_run);
    const std::string row = runs_table_header(design) + runs_table_row(design, 0, outcome);
    // The steady cell says yes or no only when until_steady is above 0.
    EXPECT_EQ(test::column_of(row, "steady"),
              std::vector<std::string>{c.until_steady > 0 ? (c.steady ? "yes" : "no") : ""});
    EXPECT_EQ(test::column_of(row, "status"), std::vector<std::string>{status_name(c.status)});
  }
}

TEST(SampleRun, ARunThatBreaksDownKeepsItsRayleighNumberAndSaysWhere) {
  // The raised zone with a permeability 33 times its own: the flow outruns the grid.
  const DesignTable design =
      read_design("years,intervals,substeps,permeability\n10000,2,50,100\n", "d.csv");
  const SampleOutcome outcome = run_sample(example_header("raised_zone.dat"), design, 0, true);
  // A breakdown still yields a Rayleigh number, above 8000 here, but no last interval, and its
  // message names the interval.
  EXPECT_EQ(outcome.status, SampleStatus::kBrokeDown);
  EXPECT_NE(outcome.message.find("the run broke down in interval"), std::string::npos)
      << outcome.message;
  EXPECT_TRUE(outcome.has_rayleigh);
  EXPECT_GT(outcome.rayleigh, 8000.0F);
  EXPECT_FALSE(outcome.has_last_interval);
  // Its results file holds the intervals before the breakdown, as the console's does.
  EXPECT_EQ(outcome.results.rfind("  5.000  20.000  250.0100.00  2  1\n", 0), 0U);

  // The row: the Rayleigh number, the other numbers empty, the message.
  const std::string table = runs_table_header(design) + runs_table_row(design, 0, outcome);
  // The status is written broke_down, and of the numbers only the Rayleigh cell is filled, in its
  // shortest text.
  EXPECT_EQ(test::column_of(table, "status"), std::vector<std::string>{"broke_down"});
  EXPECT_EQ(test::column_of(table, "nusselt"), std::vector<std::string>{""});
  EXPECT_EQ(test::column_of(table, "rayleigh"),
            std::vector<std::string>{shortest_text(outcome.rayleigh)});
}

// Each row fails a different check: 0 years, 1000 intervals against the limit of 999, a survey
// point at x 40 km, and a body corner at x 45 km. Each reason is looked for anywhere in the
// message.
TEST(SampleRun, WhatTheDialogueRefusesIsRefusedForThatSampleWithItsReason) {
  const DesignTable design = read_design(
      "years,intervals,survey,body.corner1.x_km\n"
      "0,4,,\n"
      "20000,1000,,\n"
      "20000,4,40 5,\n"
      "20000,4,,45\n",
      "d.csv");
  const char* reasons[] = {
      "a total time of 0 years leaves nothing to run", "a run records at most 999 intervals",
      "the point (40, 5) km lies outside the section",
      "d.csv sample 3",  // a body outside the grid, reported as the model file's fault
  };
  const ModelHeader body = example_header("body.dat");
  for (std::size_t s = 0; s < design.sample_count(); ++s) {
    const SampleOutcome outcome = run_sample(body, design, s, true);
    EXPECT_EQ(outcome.status, SampleStatus::kRefused) << s;
    EXPECT_NE(outcome.message.find(reasons[s]), std::string::npos) << outcome.message;
    // A refused sample has no Rayleigh number and keeps no results text.
    EXPECT_FALSE(outcome.has_rayleigh);
    EXPECT_TRUE(outcome.results.empty());
  }
}

// The rows show the raising. 0 intervals become 1, and 5 or 19 substeps become 20. Counts of 1 or
// 2 intervals and of 25 or 30 substeps are kept as given.
TEST(SampleRun, TheCountsUsedAreThoseTheConsoleRaisesTheAnswersTo) {
  const DesignTable design = read_design(
      "years,intervals,substeps\n"
      "300,0,5\n"
      "300,2,19\n"
      "300,1,25\n"
      "300,2,30\n"
      "0,0,5\n",
      "d.csv");
  const ModelHeader cell = example_header("cell.dat");
  struct Case {
    std::int32_t intervals_used;
    std::int32_t substeps_used;
  };
  // Sample 4 is refused before any run is set up.
  const Case cases[] = {{1, 20}, {2, 20}, {1, 25}, {2, 30}, {0, 0}};
  for (std::size_t s = 0; s < design.sample_count(); ++s) {
    const SampleOutcome outcome = run_sample(cell, design, s, false);
    EXPECT_EQ(outcome.intervals_used, cases[s].intervals_used) << s;
    EXPECT_EQ(outcome.substeps_used, cases[s].substeps_used) << s;
  }
}

// stop is asked as the run goes on. Here it first answers true on its 31st call, and asked ending
// at 31 shows the sample asks no more once told to stop.
TEST(SampleRun, AStopAskedForAbandonsTheSampleAndOneNeverAskedChangesNothing) {
  const DesignTable design =
      read_design("years,intervals,substeps,permeability\n2000,4,50,2.5\n", "d.csv");
  const ModelHeader cell = example_header("cell.dat");
  SampleOptions options;
  int asked = 0;
  options.stop = [&] { return ++asked > 30; };  // in the middle of the run
  EXPECT_THROW(run_sample(cell, design, 0, options), RunStopped);
  EXPECT_EQ(asked, 31);
  options.stop = [] { return true; };  // before the sample starts
  EXPECT_THROW(run_sample(cell, design, 0, options), RunStopped);

  // A stop that always answers false must leave the numbers exactly those of the same sample run
  // without options.
  options.stop = [] { return false; };
  const SampleOutcome asked_on = run_sample(cell, design, 0, options);
  const SampleOutcome alone = run_sample(cell, design, 0, false);
  EXPECT_EQ(asked_on.status, SampleStatus::kOk);
  EXPECT_EQ(asked_on.series.intervals_run, 4);
  EXPECT_EQ(asked_on.last.nusselt, alone.last.nusselt);
  EXPECT_EQ(asked_on.last.temperature_max, alone.last.temperature_max);
  EXPECT_EQ(asked_on.series.t_max_max, alone.series.t_max_max);
}

// The decimals match the model data file's fields, from 2 for permeability to 0 for the whole
// number open_top. layer31 can be named but layer32 cannot, and years, a request setting, has no
// parameter decimals.
TEST(ParameterDecimals, AreTheDecimalsOfEachNamesFieldInTheModelDataFile) {
  struct Case {
    const char* name;
    std::int32_t decimals;
  };
  const Case cases[] = {
      {"permeability", 2},      {"base_temperature_c", 1},  {"depth_km", 3},
      {"layer31.base_km", 3},   {"layer1.conductivity", 1}, {"fluid.viscosity", 2},
      {"body.corner4.z_km", 3}, {"fault.throw_km", 3},      {"zone.height", 3},
      {"open_top", 0}};
  for (const Case& c : cases) EXPECT_EQ(parameter_decimals(c.name), c.decimals) << c.name;
  for (const char* name : {"porosity", "layer32.base_km", "years", ""}) {
    EXPECT_FALSE(parameter_decimals(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace kaldor
