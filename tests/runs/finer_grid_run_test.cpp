// A whole run on a grid finer than the classic one: every face's arrays take the grid's
// shape, and the results file, which holds the classic grid only, refuses it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "runs/model_run.h"

namespace kaldor {
namespace {

// A convecting box 10 km deep and 20 km wide with a fixed base (a raised zone of no width),
// its first record ending in `tail` (the options and node counts).
std::string box_model(const std::string& tail) {
  return " 10.000  20.000  200.0159.44  2  0" + tail +
         "\n"
         "   1\n"
         " 10.000  5.0 0.22 2.60\n"
         " 0.10 0.01 1.00\n"
         "   0.000  0.000\n"
         "   0.100\n";
}

// A whole run on a finer grid: every face's arrays take the grid's shape, the flow starts
// and carries heat up, and the results file refuses it naming where its results can go.
TEST(FinerGrid, RunsAndIsRefusedByTheResultsFile) {
  auto model = std::make_unique<ModelState>();
  const ModelHeader header = load_model_text(box_model("  0  1  0  61  41"), "box.dat", *model);
  ModelRun run(header, {20000.0, 2, 60, {{10.0F, 5.0F}}}, "box.dat");
  run.run_to_end();
  const RunRecord& record = run.record();
  ASSERT_EQ(record.intervals.size(), 2U);
  const IntervalRecord& last = record.intervals.back();
  EXPECT_EQ(last.fields.temperature.nx(), 61);
  EXPECT_EQ(last.fields.temperature.nz(), 41);
  EXPECT_EQ(last.velocities.across.nx(), 61);
  EXPECT_EQ(last.surface_heat_flow.size(), 61);
  EXPECT_TRUE(all_finite(last.fields.temperature));
  EXPECT_GT(last.summary.stream_function_max_abs, 0.0F);
  EXPECT_GT(last.summary.nusselt, 1.0F);
  // The survey point at 10 km across, 5 km down is node (31, 21) of this grid.
  EXPECT_EQ(record.survey.samples.size(), 1U);

  std::ostringstream out;
  try {
    run.write_results(out);
    ADD_FAILURE() << "wrote a 61 x 41 grid into a results file";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("the model's grid is 61 x 41 nodes"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("kaldor.run"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace kaldor
