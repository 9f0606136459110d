// Runs on grids finer than the classic one: every face's arrays take the grid's shape, the
// results file (which holds the classic grid only) refuses them, and alternating directions
// keep a transient right at sub-steps far beyond what the classic sub-step needs there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "box_model.h"
#include "core/errors.h"
#include "formats/model_loading.h"
#include "model/initial_fields.h"
#include "runs/model_run.h"
#include "solver/coupled_solver.h"

namespace kaldor {
namespace {

// A whole run on a finer grid: every face's arrays take the grid's shape, the flow starts
// and carries heat up, and the results file refuses it naming where its results can go.
TEST(FinerGrid, RunsAndIsRefusedByTheResultsFile) {
  auto model = std::make_unique<ModelState>();
  const ModelHeader header =
      load_model_text(test::box_model("  0  1  0  61  41"), "box.dat", *model);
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

constexpr double PI = 3.14159265358979323846;

// A lateral mode of an insulated box 10 km square on 121 x 31 nodes, cos(pi x / W)
// sin(pi z / 2D), with sub-steps ten times what the classic sub-step needs across this fine
// grid (2 kappa dt / dx^2 = 10): alternating directions decay it as the box does,
// exp(-kappa ((pi/W)^2 + (pi/2D)^2) t), where the classic sub-step, whose neighbours across
// lag by a factor of 11, holds it back.
double decayed_mode(std::int32_t horizontal) {
  const std::string text = " 10.000  10.000  300.0  0.00  3  0  0  1  0 121  31" +
                           std::string(horizontal == 1 ? "  1" : "") +
                           "\n   1\n 10.000  5.0 1.00 1.00\n 1.00 1.00 1.00\n";
  auto run = [&](bool disturbed) {
    auto m = std::make_unique<ModelState>();
    (void)load_model_text(text, "box.dat", *m);
    build_initial_fields(*m);
    const double width = m->section.section_width;
    const double depth = m->section.section_depth;
    for (std::int32_t j = 1; disturbed && j <= m->section.nz; ++j) {
      for (std::int32_t i = 1; i <= m->section.nx; ++i) {
        const double x = (i - 1) * static_cast<double>(m->section.dx);
        const double z = (j - 1) * static_cast<double>(m->section.dz);
        m->fields.temperature(i, j) +=
            static_cast<float>(50.0 * std::cos(PI * x / width) * std::sin(PI * z / (2.0 * depth)));
      }
    }
    const double kappa = 0.005;
    m->run.time_step = static_cast<float>(10.0 * m->section.dx * m->section.dx / (2.0 * kappa));
    m->run.substep_count = 200;
    CoupledSolver solver;
    EXPECT_EQ(solver.advance_substeps(*m), 0);
    return m;
  };
  const auto disturbed = run(true);
  const auto straight = run(false);
  return disturbed->fields.temperature(1, 31) - straight->fields.temperature(1, 31);
}

TEST(AlternatingDirections, KeepATransientRightOnAFineGridAtLongSubSteps) {
  const double kappa = 0.005;
  const double width = 10.0e5;
  const double dx = width / 120.0;
  const double t = 200.0 * (10.0 * static_cast<double>(static_cast<float>(dx)) *
                            static_cast<double>(static_cast<float>(dx)) / (2.0 * kappa));
  const double rate = kappa * (PI * PI / (width * width) + PI * PI / (4.0 * width * width));
  const double expected = 50.0 * std::exp(-rate * t);
  EXPECT_NEAR(decayed_mode(1), expected, 0.01 * expected);
  // The classic sub-step is far behind: the mode has hardly decayed across.
  EXPECT_GT(decayed_mode(0), 1.5 * expected);
}

}  // namespace
}  // namespace kaldor
