// One sample run whole: its numbers are kaldor-export's for the results file of the same run,
// a run that breaks down or is refused says so in its outcome, and the cell Peclet number
// follows its definition.
#include "sweep/sample_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "export/vtk_files.h"
#include "sweep/parameter_decimals.h"
#include "sweep/runs_table.h"
#include "sweep_fixtures.h"
#include "test_folder.h"

namespace kaldor {
namespace {

using test::example_header;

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

    const std::string row = runs_table_header(design) + runs_table_row(design, 0, outcome);
    for (const char* column : {"rayleigh", "nusselt", "t_min_C", "t_max_C", "psi_max_abs_cm2_s",
                               "speed_max_cm_yr", "surface_heat_flow_mean_hfu"}) {
      const std::vector<std::string> exported = test::column_of(summary, column);
      ASSERT_FALSE(exported.empty()) << summary;
      EXPECT_EQ(test::column_of(row, column), std::vector<std::string>{exported.back()})
          << c.model << " " << column;
    }
  }
}

TEST(SampleRun, ARunThatBreaksDownKeepsItsRayleighNumberAndSaysWhere) {
  // The raised zone with a permeability 33 times its own: the flow outruns the grid.
  const DesignTable design =
      read_design("years,intervals,substeps,permeability\n10000,2,50,100\n", "d.csv");
  const SampleOutcome outcome = run_sample(example_header("raised_zone.dat"), design, 0, true);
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
  EXPECT_EQ(test::column_of(table, "status"), std::vector<std::string>{"broke_down"});
  EXPECT_EQ(test::column_of(table, "nusselt"), std::vector<std::string>{""});
  EXPECT_EQ(test::column_of(table, "rayleigh"),
            std::vector<std::string>{shortest_text(outcome.rayleigh)});
}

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
    EXPECT_FALSE(outcome.has_rayleigh);
    EXPECT_TRUE(outcome.results.empty());
  }
}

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
