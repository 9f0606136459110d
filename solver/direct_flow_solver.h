// Stream function of the pore fluid on a grid of any size, solved directly rather than
// relaxed: the same five-point equations as the classic relaxation,
//   psi(i-1,j) + psi(i+1,j) + beta^2 (psi(i,j-1) + psi(i,j+1)) - 2 (1 + beta^2) psi(i,j)
//     = S dx^2,   S = -(k g beta / mu) dT/dx,
// with psi = 0 on the sides, the base and (unless the top is open) the surface; an open top
// relaxes the surface row by the classic top rule with no source. Along a row the operator
// psi(i-1) + psi(i+1) is the same in every row and vanishes at both sides, so sines of the
// column number diagonalise it: each sine mode leaves one tridiagonal system down the rows.
// The transform is set up once per grid (solver/sine_transform.h); a solve costs two
// transforms and one elimination per mode, whatever the source, and needs no starting guess.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/fields.h"
#include "model/fluid.h"
#include "model/section.h"
#include "solver/sine_transform.h"

namespace kaldor {

class DirectFlowSolver {
 public:
  explicit DirectFlowSolver(SineTransform::Method method = SineTransform::Method::fast)
      : method_(method) {}

  // Solves for the stream function of fields.temperature into fields.stream_function. An
  // impermeable section keeps its stream function. Returns 1 (one solve, exact up to
  // rounding), or 0 when the section is impermeable.
  std::int32_t solve(Fields& fields, const Section& section, const Fluid& fluid);

 private:
  void set_up(std::int32_t nx, std::int32_t nz);

  SineTransform::Method method_;
  std::int32_t nx_ = 0;
  std::int32_t nz_ = 0;
  std::unique_ptr<SineTransform> transform_;  // one row per grid row, the interior columns
  std::vector<double> cosines_;  // 2 cos(pi k / (m + 1)), mode k's eigenvalue along a row
  std::vector<double> scratch_;  // the elimination's factors, one per row
};

}  // namespace kaldor
