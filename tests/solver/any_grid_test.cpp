// Models on grids other than the classic 31 x 31: the node counts a model data file asks for,
// the direct flow solve that serves them (it must satisfy the five-point equations the
// classic relaxation converges to), the column-by-column heat step that serves them (it must
// be the classic sub-step itself when handed the classic options), a whole run on a finer
// grid, and the results file that holds the classic grid only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "core/errors.h"
#include "formats/model_header.h"
#include "formats/model_loading.h"
#include "model/initial_fields.h"
#include "model/physical_constants.h"
#include "runs/model_run.h"
#include "solver/column_heat_step.h"
#include "solver/direct_flow_solver.h"
#include "solver/flow_solver.h"
#include "solver/heat_step.h"
#include "solver_fixtures.h"

namespace kaldor {
namespace {

constexpr double PI = 3.14159265358979323846;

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

// The node counts of the first record: where they are read, what they may be, how they are
// written back, and that a classic model's lines stay as they were.
TEST(GridNodeCounts, AreReadCheckedAndWrittenBack) {
  struct Case {
    const char* tail;
    std::int32_t nx;
    std::int32_t nz;
    const char* fault;  // part of the error, or "" when the model reads
  } cases[] = {
      {"", 31, 31, ""},
      {"  0  0  0   0   0", 31, 31, ""},
      {"  0  0  0  61  41", 61, 41, ""},
      {"  1  1  1  11 241", 11, 241, ""},
      {"  0  0  0  31    ", 31, 31, ""},
      {"  0  0  0  60  61", 0, 0, "columns 44-47 (nodes across): 60 is not 0"},
      {"  0  0  0   9  61", 0, 0, "columns 44-47 (nodes across): 9 is not 0"},
      {"  0  0  0  61 243", 0, 0, "columns 48-51 (nodes down): 243 is not 0"},
      {"  0  0  0  61  -1", 0, 0, "columns 48-51 (nodes down): -1 is not 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    auto model = std::make_unique<ModelState>();
    if (*c.fault != '\0') {
      try {
        load_model_text(box_model(c.tail), "box.dat", *model);
        ADD_FAILURE() << "read a model with a count no grid has";
      } catch (const KaldorError& e) {
        EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("an odd number from 11 to 241"), std::string::npos);
      }
      continue;
    }
    const ModelHeader header = load_model_text(box_model(c.tail), "box.dat", *model);
    EXPECT_EQ(model->section.nx, c.nx);
    EXPECT_EQ(model->section.nz, c.nz);
    EXPECT_FLOAT_EQ(model->section.dx, 20.0F * 100000.0F / static_cast<float>(c.nx - 1));
    // Written back, the model reads as the same model.
    auto again = std::make_unique<ModelState>();
    EXPECT_EQ(load_model_text(model_text(header), "again.dat", *again), header);
  }
  // A classic model writes the 34 columns it always had.
  auto model = std::make_unique<ModelState>();
  const std::string text = model_text(load_model_text(box_model(""), "box.dat", *model));
  EXPECT_EQ(text.substr(0, text.find('\n')), " 10.000  20.000  200.0159.44  2  0");
}

TEST(GridNodeCounts, AreParametersProgramsMaySet) {
  auto model = std::make_unique<ModelState>();
  ModelHeader header = load_model_text(box_model(""), "box.dat", *model);
  set_header_parameter(header, "nodes_across", 121);
  set_header_parameter(header, "nodes_down", 61);
  EXPECT_EQ(header.nodes_across, 121);
  EXPECT_EQ(header.nodes_down, 61);
  EXPECT_THROW(set_header_parameter(header, "nodes_down", 62), KaldorError);
  EXPECT_THROW(set_header_parameter(header, "nodes_across", 301), KaldorError);
}

// A temperature field with a lateral gradient everywhere, on a grid of nx x nz nodes.
Field tilted_temperature(std::int32_t nx, std::int32_t nz) {
  Field t(nx, nz);
  for (std::int32_t j = 1; j <= nz; ++j) {
    for (std::int32_t i = 1; i <= nx; ++i) {
      const double x = static_cast<double>(i - 1) / (nx - 1);
      const double z = static_cast<double>(j - 1) / (nz - 1);
      t(i, j) =
          static_cast<float>(200.0 * z + 40.0 * std::cos(PI * x) * std::sin(PI * z) + 15.0 * x * x);
    }
  }
  return t;
}

Section box_section(std::int32_t nx, std::int32_t nz, bool open_top) {
  Section s;
  s.section_depth = 10.0F * 100000.0F;
  s.section_width = 20.0F * 100000.0F;
  s.nx = nx;
  s.nz = nz;
  s.set_spacings();
  s.permeability = 1.0e-11F;
  s.open_top = open_top;
  return s;
}

// The largest residual of the five-point equations the classic relaxation solves (the surface
// row by the open top's rule), relative to the largest source term.
double largest_residual(const Field& t, const Field& psi, const Section& s, const Fluid& fluid) {
  const double dx = s.dx;
  const double dz = s.dz;
  const double beta2 = (dx / dz) * (dx / dz);
  const double drive =
      static_cast<double>(s.permeability) * GRAVITY * BUOYANCY_COEFF / fluid.viscosity;
  double residual = 0.0;
  double scale = 0.0;
  for (std::int32_t j = s.open_top ? 1 : 2; j <= s.nz - 1; ++j) {
    for (std::int32_t i = 2; i <= s.nx - 1; ++i) {
      const double source =
          j == 1 ? 0.0
                 : -((t(i + 1, j) - static_cast<double>(t(i - 1, j))) / dx / 2.0 * drive) * dx * dx;
      const double up = j == 1 ? 0.0 : psi(i, j - 1);
      const double lhs = psi(i - 1, j) + static_cast<double>(psi(i + 1, j)) +
                         beta2 * (up + psi(i, j + 1)) - 2.0 * (1.0 + beta2) * psi(i, j);
      residual = std::max(residual, std::fabs(lhs - source));
      scale = std::max(scale, std::fabs(source));
    }
  }
  return residual / scale;
}

TEST(DirectFlowSolve, SatisfiesTheFivePointEquationsOnAnyGrid) {
  Fluid fluid;
  fluid.viscosity = 0.001F;
  for (const auto [nx, nz, open_top] : {std::tuple{11, 11, false}, std::tuple{41, 21, false},
                                        std::tuple{61, 121, true}, std::tuple{241, 31, true}}) {
    SCOPED_TRACE(std::to_string(nx) + " x " + std::to_string(nz) + (open_top ? " open" : ""));
    const Section s = box_section(nx, nz, open_top);
    Fields fields{tilted_temperature(nx, nz), Field(nx, nz)};
    DirectFlowSolver solver;
    EXPECT_EQ(solver.solve(fields, s, fluid), 1);
    EXPECT_LT(largest_residual(fields.temperature, fields.stream_function, s, fluid), 1.0e-5);
    // The edges stay 0, the surface too unless the top is open.
    double interior = 0.0;
    for (std::int32_t j = 1; j <= nz; ++j) {
      for (std::int32_t i = 1; i <= nx; ++i) {
        const bool edge = i == 1 || i == nx || j == nz || (j == 1 && !open_top);
        if (edge) ASSERT_EQ(fields.stream_function(i, j), 0.0F);
        if (!edge) interior = std::max(interior, std::fabs(double{fields.stream_function(i, j)}));
      }
    }
    EXPECT_GT(interior, 0.0);
  }
}

TEST(DirectFlowSolve, AgreesWithTheClassicRelaxationOnTheClassicGrid) {
  Fluid fluid;
  fluid.viscosity = 0.001F;
  for (const bool open_top : {false, true}) {
    const Section s = box_section(31, 31, open_top);
    Fields relaxed{tilted_temperature(31, 31), Field()};
    Fields direct = relaxed;
    FlowSolver classic;
    classic.start_from(relaxed.stream_function);
    // Solved again and again from its own result, the relaxation settles on its fixed point.
    for (int n = 0; n < 40; ++n) classic.solve(relaxed, s, fluid);
    DirectFlowSolver solver;
    solver.solve(direct, s, fluid);
    double largest = 0.0;
    double difference = 0.0;
    for (std::int32_t j = 1; j <= 31; ++j) {
      for (std::int32_t i = 1; i <= 31; ++i) {
        largest = std::max(largest, std::fabs(double{direct.stream_function(i, j)}));
        difference = std::max(difference, std::fabs(double{direct.stream_function(i, j)} -
                                                    relaxed.stream_function(i, j)));
      }
    }
    EXPECT_LT(difference / largest, 1.0e-4) << "open_top " << open_top;
  }
}

// Handed the classic options, the column-by-column sub-step is the classic sub-step: the
// same numbers to the bit, so a finer grid changes the grid and nothing else.
TEST(ColumnHeatStep, IsTheClassicSubStepUnderTheClassicOptions) {
  auto m = test::layered_model(10.0F, 20.0F, 200.0F,
                               {{1, 0.004F, 0.9F, 0.6F}, {12, 0.006F, 1.2F, 0.5F}});
  m->fields.temperature = tilted_temperature(31, 31);
  m->section.permeability = 1.0e-11F;
  m->fluid.fluid_capacity_a = 1.0F;
  m->fluid.fluid_capacity_b = 1.0F;
  Fields flow = m->fields;
  DirectFlowSolver().solve(flow, m->section, m->fluid);
  const float dt = 200.0F * SECONDS_PER_YEAR_RUN;
  HeatStep classic;
  ColumnHeatStep columns;
  classic.set_up(m->properties, m->section, m->fluid, AnomalyKind::none, dt);
  columns.set_up(m->properties, m->section, m->fluid, AnomalyKind::none, ModelOptions{}, dt);
  classic.follow_flow(flow.stream_function);
  columns.follow_flow(flow.stream_function);
  Field a = m->fields.temperature;
  Field b = m->fields.temperature;
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(classic.advance(a));
    ASSERT_TRUE(columns.advance(b));
  }
  EXPECT_TRUE(a == b);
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
