// The fast benchmark models of examples/validation/ run through the real program: the
// results file must hold the analytic answer, so that the shipped models, the set-up of the
// base (held at a temperature, or taking a fixed heat flow) and of a body, and the file's
// numbers stay right together.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kModels = fs::path(KALDOR_SOURCE_DIR) / "examples" / "validation";

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

double field(const std::string& line, std::size_t first, std::size_t width) {
  return std::stod(line.substr(first, width));
}

// The interval blocks at the end of a results file, each a time line and two fields of six
// values of 9 columns a line: five full lines and one with the last value per grid row.
struct Blocks {
  std::vector<std::string> lines;
  std::size_t first = 0;  // the first block's time line
  std::size_t count = 0;

  // Node (i, j) of interval k's temperature or stream function, as written.
  double value(std::size_t k, bool stream_function, std::int32_t i, std::int32_t j) const {
    const std::size_t group = first + (k - 1) * 373 + 1 + (stream_function ? 186 : 0);
    const std::size_t line =
        group + static_cast<std::size_t>(j - 1) * 6 + static_cast<std::size_t>((i - 1) / 6);
    return field(lines[line], static_cast<std::size_t>((i - 1) % 6) * 9, 9);
  }
  // The same of the last interval.
  double value(bool stream_function, std::int32_t i, std::int32_t j) const {
    return value(count, stream_function, i, j);
  }
};

std::string text_of(const fs::path& path) {
  std::string text;
  for (const std::string& line : lines_of(path)) text += line + "\n";
  return text;
}

// Runs kaldor on a model text written as `model` (pen-plotter pages, no flow or history
// pages) and returns the interval blocks of its results file.
Blocks run_text(const kaldor::test::TestFolder& work, const std::string& model,
                const std::string& text, const std::string& years, std::int32_t intervals,
                std::int32_t substeps) {
  {
    std::ofstream out(work / model);
    out << text;
  }
  {
    std::ofstream answers(work / "answers.txt");
    answers << "20\n0\n0\n\n"
            << model << "\n"
            << years << "\n"
            << intervals << "\n"
            << substeps << "\n0\n0\n0\nrun.res\n";
  }
  const std::string command = "cd '" + work.path().string() + "' && '" + KALDOR_BINARY +
                              "' < answers.txt > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "kaldor failed on " << model;
  Blocks blocks;
  blocks.lines = lines_of(work / "run.res");
  blocks.count = static_cast<std::size_t>(intervals);
  EXPECT_GT(blocks.lines.size(), blocks.count * 373);
  blocks.first = blocks.lines.size() - blocks.count * 373;
  return blocks;
}

// The same of a shipped validation model.
Blocks run_model(const kaldor::test::TestFolder& work, const std::string& model,
                 const std::string& years, std::int32_t intervals, std::int32_t substeps) {
  return run_text(work, model, text_of(kModels / model), years, intervals, substeps);
}

// kaldor-export's Nusselt number of the last interval of work/run.res.
double exported_nusselt(const kaldor::test::TestFolder& work) {
  const std::string command = "cd '" + work.path().string() + "' && '" +
                              KALDOR_EXPORT_BINARY + "' --out . run.res > export.txt 2>&1";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "kaldor-export failed";
  const std::vector<std::string> rows = lines_of(work / "run_summary.csv");
  EXPECT_GE(rows.size(), 2u);
  if (rows.size() < 2) return 0.0;
  auto split = [](const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;
         start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
  };
  const std::vector<std::string> header = split(rows.front()), last = split(rows.back());
  for (std::size_t k = 0; k < header.size() && k < last.size(); ++k)
    if (header[k] == "nusselt") return std::stod(last[k]);
  ADD_FAILURE() << "no nusselt column in run_summary.csv";
  return 0.0;
}

// Three layers (conductivity 0.003, 0.006, 0.008 down to 2, 5 and 10 km), 500 C held at the
// base, no flow, run to a steady state. The surface heat flow of every column, by the
// heat-flow plot's formula, must be 1e6 x 500 / sum(thickness / conductivity) = 2.7907 HFU.
// The file's two decimals can move the formula's bracket by 0.024 degrees against the 31
// degrees of a top-layer row: 0.08%. 0.5% leaves room for that and for nothing else.
TEST(ValidationModels, LayeredConductionReachesTheAnalyticSurfaceHeatFlow) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const Blocks last = run_model(work, "layered_conduction.dat", "9000000.", 9, 400);
  const double dz = 1.0e6 / 30.0;
  const double expected = 1.0e6 * 500.0 / (2.0e5 / 0.003 + 3.0e5 / 0.006 + 5.0e5 / 0.008);
  for (std::int32_t i = 1; i <= 31; ++i) {
    const double flow = 1.0e6 * 0.003 *
                        (18.0 * last.value(false, i, 2) - 9.0 * last.value(false, i, 3) +
                         2.0 * last.value(false, i, 4)) /
                        6.0 / dz;
    EXPECT_NEAR(flow, expected, 0.005 * expected) << "column " << i;
  }
}

// The same three layers scaled to a section 5 km deep, the base taking a fixed heat flow
// (no anomaly): 0.008 x 250 C / 5 km. At the steady state the surface gives it back, so the
// surface heat flow of every column, by the heat-flow plot's formula, is that flow, and the
// base warms to it times sum(thickness / conductivity) = 358.33 C. The file's two decimals
// move the formula by 0.05% (22 C a top-layer row) and the run ends within 0.01 C of the
// steady state; 0.5% is the tolerance.
TEST(ValidationModels, LayeredConductionUnderAFixedHeatFlowGivesItBackAtTheSurface) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const Blocks last = run_model(work, "layered_fixed_flow.dat", "9000000.", 10, 50);
  const double dz = 5.0e5 / 30.0;
  const double base_flow = 0.008 * 250.0 / 5.0e5;  // cal/(cm2 s)
  for (std::int32_t i = 1; i <= 31; ++i) {
    const double flow = 0.003 *
                        (18.0 * last.value(false, i, 2) - 9.0 * last.value(false, i, 3) +
                         2.0 * last.value(false, i, 4)) /
                        6.0 / dz;
    EXPECT_NEAR(flow, base_flow, 0.005 * base_flow) << "column " << i;
  }
  const double base = base_flow * (1.0e5 / 0.003 + 1.5e5 / 0.006 + 2.5e5 / 0.008);
  EXPECT_NEAR(last.value(false, 16, 31), base, 0.005 * base);
}

// A body 500 degrees warmer than its host of the same rock (host at 0 C, no flow), nodes
// 13..19 across and 7..16 down of a section 20 km wide and 10 km deep: the cells of those
// nodes, x 7.67..12.33 km and z 1.83..5.17 km. Its excess temperature is the product of
// error functions across and down, less the mirror image above the surface at 0 C. On
// KALDOR's grid the body's centre is within 1.3% of it and a point 1 km beside the body
// within 0.5% after 100,000 years (after 25,000 years the front beside the body spans two
// grid spacings; only the centre is held then); 2% is the tolerance.
TEST(ValidationModels, IntrusionCoolsAsTheProductOfErrorFunctions) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const Blocks blocks = run_model(work, "intrusion.dat", "100000.", 4, 1000);
  const double dx = 2.0e6 / 30.0, dz = 1.0e6 / 30.0;
  const double x1 = 11.5 * dx, x2 = 18.5 * dx, z1 = 5.5 * dz, z2 = 15.5 * dz;
  const double kappa = 0.005 / (0.22 * 2.6);
  auto closed_form = [&](double x, double z, double years) {
    const double s = 2.0 * std::sqrt(kappa * years * 31560000.0);
    auto span = [&](double a, double b, double c) {
      return std::erf((b - c) / s) - std::erf((a - c) / s);
    };
    return 500.0 / 4.0 * span(x1, x2, x) * (span(z1, z2, z) - span(-z2, -z1, z));
  };
  struct Point {
    std::size_t interval;
    double years;
    std::int32_t i, j;
  };
  for (const Point& p :
       {Point{1, 25000.0, 16, 11}, Point{4, 100000.0, 16, 11}, Point{4, 100000.0, 21, 11}}) {
    const double expected = closed_form((p.i - 1) * dx, (p.j - 1) * dz, p.years);
    EXPECT_NEAR(blocks.value(p.interval, false, p.i, p.j), expected, 0.02 * expected)
        << "node " << p.i << "," << p.j << " after " << p.years << " years";
  }
}

// The body twice as conductive as its host (0.010 against 0.005), with the conserving contact
// rule (one harmonic-mean conductance per face between columns). The values held are the
// same body by conserving finite volumes on 240 x 240 cells (scripts/validation,
// references.conserving_conduction; its time step halved or quartered moves them by less
// than 0.001%). The classic rule is 40% too warm 1 km beside the body and 18% too cool at its
// centre after 100,000 years; the conserving rule is within 2% then (measured: +1.7% and
// +0.2%), and within 5% after 25,000 years, when the cooling front beside the body spans two
// grid spacings and uniform rock puts the grid 5% off there (measured: +1.9% and -4.4%).
TEST(ValidationModels, ConservingContactRuleCoolsAConductiveBodyLikeAFineGrid) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const Blocks blocks = run_model(work, "intrusion_conductive_conserving.dat", "100000.", 4, 1000);
  struct Point {
    std::size_t interval;
    std::int32_t i, j;
    double fine_grid, tolerance;
  };
  for (const Point& p : {Point{1, 16, 11, 320.995, 0.05}, Point{1, 21, 11, 91.620, 0.05},
                         Point{4, 16, 11, 136.986, 0.02}, Point{4, 21, 11, 85.207, 0.02}}) {
    EXPECT_NEAR(blocks.value(p.interval, false, p.i, p.j), p.fine_grid,
                p.tolerance * p.fine_grid)
        << "node " << p.i << "," << p.j << " of interval " << p.interval;
  }
}

// The same body under a fixed heat flow into the base of 0.005 x 300 C / 10 km = 1.5 HFU,
// with the conserving contact rule and insulated sides, run to its steady state. The surface
// heat flow above the body's centre must be that of the same body by conserving finite
// volumes on 240 x 240 cells, steady (1.7419 HFU; 120 x 120 cells give the same within
// 0.01%), within 3% (measured: -1.0%; the classic rule gives 1.468, -16%). Nothing crosses
// the sides, so the surface must give back the 1.5 HFU the base takes in: the mean of the
// columns (trapezoid) within 0.5% (measured: +0.08%; the classic rule makes 8.5% more).
TEST(ValidationModels, ConservingContactRuleRefractsHeatLikeAFineGrid) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const Blocks last = run_model(work, "refraction.dat", "9900000.", 10, 2000);
  const double dz = 1.0e6 / 30.0;
  std::vector<double> flow;
  for (std::int32_t i = 1; i <= 31; ++i)
    flow.push_back(1.0e6 * 0.005 *
                   (18.0 * last.value(false, i, 2) - 9.0 * last.value(false, i, 3) +
                    2.0 * last.value(false, i, 4)) /
                   6.0 / dz);
  EXPECT_NEAR(flow[15], 1.7419, 0.03 * 1.7419);
  double mean = -0.5 * (flow.front() + flow.back());
  for (const double q : flow) mean += q;
  mean /= 30.0;
  EXPECT_NEAR(mean, 1.5, 0.005 * 1.5);
}

// A top layer of conductivity 0.0025 over 0.005 in a section 5 km deep, 100 C held at the
// base, run to its steady state. A node takes the rock of the layer around it, so on rows
// 1/6 km apart the top layer's base moves to the nearest row (1, 2, 2 and 3 rows for 0.10,
// 0.25, 0.40 and 0.50 km), and the exact steady Nusselt number of the model as the grid holds
// it is the file's sum(thickness / conductivity) over the grid's. The contact-aware surface
// heat flow must give it within 0.5% (the file's two decimals move it by 0.1% at most); the
// classic formula, which reads rows 1-4 as one rock, only where they are (0.50 km).
TEST(ValidationModels, ContactAwareSurfaceHeatFlowReadsAThinTopLayer) {
  const std::string shipped = text_of(kModels / "thin_top_layer.dat");
  struct Case {
    const char* thickness;
    const char* surface_heat_flow;
    double grid_rows, expected_nusselt;
  };
  for (const Case& c : {Case{"  0.100", "  1", 1.0, 1.02 / (1.0 / 15.0 + 29.0 / 30.0)},
                        Case{"  0.250", "  1", 2.0, 1.05 / (2.0 / 15.0 + 28.0 / 30.0)},
                        Case{"  0.400", "  1", 2.0, 1.08 / (2.0 / 15.0 + 28.0 / 30.0)},
                        Case{"  0.500", "  1", 3.0, 1.0},
                        Case{"  0.500", "  0", 3.0, 1.0}}) {
    const kaldor::test::TestFolder work("kaldor_validation_");
    std::string text = shipped;
    text.replace(40, 3, c.surface_heat_flow);  // columns 41-43 of the first line
    const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
    text.replace(third, 7, c.thickness);
    run_text(work, "thin_top_layer.dat", text, "9000000.", 9, 400);
    EXPECT_NEAR(exported_nusselt(work), c.expected_nusselt, 0.005 * c.expected_nusselt)
        << "top layer" << c.thickness << " km (" << c.grid_rows
        << " rows), surface heat flow option" << c.surface_heat_flow;
  }
}

// A section 60 km deep and 10 km wide whose right half starts 100 degrees warmer, run for a
// tenth of a year. At mid-depth Darcy's law gives the difference of the vertical velocities
// of the sinking and the rising half: 1e-10 x 980 x 0.0008 x 100 / 0.001 cm/s, whatever the
// grid. From the file's stream function (four decimals on differences of about 0.13 cm2/s
// per cell) it comes out within 0.2%; 0.5% is the tolerance.
TEST(ValidationModels, TallSectionFlowFollowsDarcysLaw) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const Blocks last = run_model(work, "velocity.dat", ".1", 1, 20);
  const double dx = 1.0e6 / 30.0;
  auto w = [&](std::int32_t i) {  // downwards, cm/s
    return (last.value(true, i + 1, 16) - last.value(true, i - 1, 16)) / 2.0 / dx;
  };
  const double darcy = 1.0e-10 * 980.0 * 0.0008 * 100.0 / 0.001;
  EXPECT_NEAR(w(8) - w(24), darcy, 0.005 * darcy);
  EXPECT_GT(w(8), 0.0);
  EXPECT_LT(w(24), 0.0);
}

}  // namespace
