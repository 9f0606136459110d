// The Rayleigh number and the conductive heat flow of a model, worked out by hand.
#include "model/model_numbers.h"

#include <gtest/gtest.h>

#include "export_fixtures.h"

namespace kaldor::test {
namespace {

struct ModelCase {
  const char* name;
  std::string header;
  double conductive_hfu;  // 1e6 x base temperature / sum(thickness / conductivity)
  double rayleigh;
};

// Every case: 10 km = 1e6 cm deep, 200 C at the base, fluid capacity 1 x 1 unless said.
// One layer of 0.005: 1e6 x 200 / (1e6 / 0.005) = 1.0 HFU; Rayleigh 3e-12 x 980 x 0.0008
// x 200 x 1e6 x 1 / (0.001 x 0.005) = 94.08.
// Two layers, 3 km of 0.005 and 7 km of 0.0065: resistance 3e5 / 0.005 + 7e5 / 0.0065 =
// 1.6769231e8; 200e6 / that = 1.1926606 HFU; harmonic conductivity 1e6 / 1.6769231e8 =
// 0.0059633; Rayleigh 4.704e-4 / (0.001 x 0.0059633) = 78.883.
// A layer reaching below the base counts only down to the base; the last layer fills the
// rest of the section even when its base is given shallower.
// Fluid capacity 0.5 x 4.0 and viscosity 0.002 double and halve the one-layer value.
const ModelCase kCases[] = {
    {"one layer", kOneLayerModel, 1.0, 94.08},
    {"two layers",
     " 10.000  30.000  200.0  0.30  3  0\n   2\n  3.000  5.0 0.22 2.60\n 10.000  6.5 0.20 2.70\n"
     " 1.00 1.00 1.00\n",
     1.1926606, 78.883},
    {"first layer below the base",
     " 10.000  30.000  200.0  0.30  3  0\n   2\n 15.000  5.0 0.22 2.60\n 20.000  6.5 0.20 2.70\n"
     " 1.00 1.00 1.00\n",
     1.0, 94.08},
    {"last layer given shallower",
     " 10.000  30.000  200.0  0.30  3  0\n   2\n  3.000  5.0 0.22 2.60\n  5.000  6.5 0.20 2.70\n"
     " 1.00 1.00 1.00\n",
     1.1926606, 78.883},
    {"fluid and viscosity",
     " 10.000  30.000  200.0  0.30  3  0\n   1\n 10.000  5.0 0.22 2.60\n 0.50 4.00 2.00\n", 1.0,
     94.08},
    {"impermeable",
     " 10.000  30.000  200.0  0.00  3  0\n   1\n 10.000  5.0 0.22 2.60\n 1.00 1.00 1.00\n", 1.0,
     0.0},
};

TEST(ModelNumbers, ConductiveHeatFlowAndRayleighNumberAsWorkedOutByHand) {
  for (const ModelCase& c : kCases) {
    const auto model = converted(c.header);
    EXPECT_NEAR(conductive_heat_flow(model->section, model->layers), c.conductive_hfu,
                1e-5 * c.conductive_hfu)
        << c.name;
    EXPECT_NEAR(rayleigh_number(model->section, model->layers, model->fluid), c.rayleigh,
                1e-4 * c.rayleigh + 1e-12)
        << c.name;
  }
}

}  // namespace
}  // namespace kaldor::test
