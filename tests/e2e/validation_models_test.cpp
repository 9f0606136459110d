// The fast benchmark models of examples/validation/ run through the real program: the
// results file must hold the analytic answer, so that the shipped models, the set-up of a
// fixed-temperature base and the file's numbers stay right together.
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

// One field of the last interval block, node (i, j), as written: six values of 9 columns a
// line, five full lines and one with the last value per grid row.
struct LastBlock {
  std::vector<std::string> lines;
  std::size_t start = 0;  // the block's time line

  double value(bool stream_function, std::int32_t i, std::int32_t j) const {
    const std::size_t group = start + 1 + (stream_function ? 186 : 0);
    const std::size_t line =
        group + static_cast<std::size_t>(j - 1) * 6 + static_cast<std::size_t>((i - 1) / 6);
    return field(lines[line], static_cast<std::size_t>((i - 1) % 6) * 9, 9);
  }
};

// Runs kaldor on a shipped validation model (pen-plotter pages, no flow or history pages)
// and returns the last block of its results file.
LastBlock run_model(const kaldor::test::TestFolder& work, const std::string& model,
                    const std::string& years, std::int32_t intervals, std::int32_t substeps) {
  fs::copy_file(kModels / model, work / model);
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
  LastBlock block;
  block.lines = lines_of(work / "run.res");
  const std::size_t blocks = static_cast<std::size_t>(intervals) * 373;
  EXPECT_GT(block.lines.size(), blocks);
  block.start = block.lines.size() - blocks + static_cast<std::size_t>(intervals - 1) * 373;
  return block;
}

// Three layers (conductivity 0.003, 0.006, 0.008 down to 2, 5 and 10 km), 500 C held at the
// base, no flow, run to a steady state. The surface heat flow of every column, by the
// heat-flow plot's formula, must be 1e6 x 500 / sum(thickness / conductivity) = 2.7907 HFU.
// The file's two decimals can move the formula's bracket by 0.024 degrees against the 31
// degrees of a top-layer row: 0.08%. 0.5% leaves room for that and for nothing else.
TEST(ValidationModels, LayeredConductionReachesTheAnalyticSurfaceHeatFlow) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const LastBlock last = run_model(work, "layered_conduction.dat", "9000000.", 9, 400);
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

// A section 60 km deep and 10 km wide whose right half starts 100 degrees warmer, run for a
// tenth of a year. At mid-depth Darcy's law gives the difference of the vertical velocities
// of the sinking and the rising half: 1e-10 x 980 x 0.0008 x 100 / 0.001 cm/s, whatever the
// grid. From the file's stream function (four decimals on differences of about 0.13 cm2/s
// per cell) it comes out within 0.2%; 0.5% is the tolerance.
TEST(ValidationModels, TallSectionFlowFollowsDarcysLaw) {
  const kaldor::test::TestFolder work("kaldor_validation_");
  const LastBlock last = run_model(work, "velocity.dat", ".1", 1, 20);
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
