// A model data file for tests of other grids and options: a convecting box 10 km deep and
// 20 km wide with a fixed base (a raised zone of no width), its first record ending in
// `tail` (the options and the grid's node counts).
#pragma once

#include <string>

namespace kaldor::test {

inline std::string box_model(const std::string& tail) {
  return " 10.000  20.000  200.0159.44  2  0" + tail +
         "\n"
         "   1\n"
         " 10.000  5.0 0.22 2.60\n"
         " 0.10 0.01 1.00\n"
         "   0.000  0.000\n"
         "   0.100\n";
}

}  // namespace kaldor::test
