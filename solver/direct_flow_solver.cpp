// The direct flow solve: sine transform across, tridiagonal elimination down, transform back.
#include "solver/direct_flow_solver.h"

#include <cmath>
#include <numbers>

#include "model/physical_constants.h"

namespace kaldor {

void DirectFlowSolver::set_up(std::int32_t nx, std::int32_t nz) {
  nx_ = nx;
  nz_ = nz;
  const std::int32_t m = nx - 2;  // interior columns
  transform_ = std::make_unique<SineTransform>(m, nz, method_);
  cosines_.assign(static_cast<std::size_t>(m), 0.0);
  const double angle = std::numbers::pi / static_cast<double>(m + 1);
  for (std::int32_t k = 1; k <= m; ++k) {
    cosines_[static_cast<std::size_t>(k - 1)] = 2.0 * std::cos(angle * k);
  }
  scratch_.assign(static_cast<std::size_t>(nz + 1), 0.0);
}

std::int32_t DirectFlowSolver::solve(Fields& fields, const Section& section, const Fluid& fluid) {
  if (section.permeability == 0.0F) return 0;
  const Field& temperature = fields.temperature;
  Field& psi = fields.stream_function;
  if (temperature.nx() != nx_ || temperature.nz() != nz_) {
    set_up(temperature.nx(), temperature.nz());
  }
  const std::int32_t m = nx_ - 2;
  const auto mm = static_cast<std::size_t>(m);
  const double dx = section.dx;
  const double dz = section.dz;
  const double beta2 = (dx / dz) * (dx / dz);
  const double drive =
      static_cast<double>(section.permeability) * GRAVITY * BUOYANCY_COEFF / fluid.viscosity;
  // The rows solved: 2..nz-1, and the surface row too when the top is open.
  const std::int32_t first_row = section.open_top ? 1 : 2;
  const std::int32_t last_row = nz_ - 1;
  // Row j's values in the transform's line j - 1, column i's at place i - 2.
  double* values = transform_->data();
  auto at = [&](std::int32_t j, std::int32_t place) -> double& {
    return values[static_cast<std::size_t>(j - 1) * mm + static_cast<std::size_t>(place)];
  };

  // 1. The source S dx^2 = -(dT/dx drive) dx^2 with the centred difference, by node; none on
  //    the surface row and the base.
  for (std::int32_t j = 1; j <= nz_; ++j) {
    for (std::int32_t p = 0; p < m; ++p) {
      const std::int32_t i = p + 2;
      const double gradient =
          (static_cast<double>(temperature(i + 1, j)) - temperature(i - 1, j)) / dx / 2.0;
      at(j, p) = (j < 2 || j > last_row) ? 0.0 : -(gradient * drive) * dx * dx;
    }
  }

  // 2. Across: each row's source in sine modes.
  transform_->apply();

  // 3. Down: for each mode k, a_k psi_j + beta^2 (psi_{j-1} + psi_{j+1}) = hat S_j with
  //    a_k = 2 cos(pi k / (m + 1)) - 2 (1 + beta^2), psi = 0 beyond the rows solved. The
  //    diagonal outweighs the two neighbours, so elimination without pivoting is stable.
  for (std::int32_t p = 0; p < m; ++p) {
    const double diagonal = cosines_[static_cast<std::size_t>(p)] - 2.0 * (1.0 + beta2);
    double pivot = diagonal;
    at(first_row, p) /= pivot;
    for (std::int32_t j = first_row + 1; j <= last_row; ++j) {
      scratch_[static_cast<std::size_t>(j)] = beta2 / pivot;
      pivot = diagonal - beta2 * scratch_[static_cast<std::size_t>(j)];
      at(j, p) = (at(j, p) - beta2 * at(j - 1, p)) / pivot;
    }
    for (std::int32_t j = last_row - 1; j >= first_row; --j) {
      at(j, p) -= scratch_[static_cast<std::size_t>(j + 1)] * at(j + 1, p);
    }
    // Rows not solved hold no flow.
    for (std::int32_t j = 1; j < first_row; ++j) at(j, p) = 0.0;
    at(nz_, p) = 0.0;
  }

  // 4. Back across: the transform again gives (m + 1) / 2 times the stream function.
  transform_->apply();
  const double scale = 2.0 / static_cast<double>(m + 1);
  psi.fill(0.0F);
  for (std::int32_t j = first_row; j <= last_row; ++j) {
    for (std::int32_t p = 0; p < m; ++p) psi(p + 2, j) = static_cast<float>(at(j, p) * scale);
  }
  return 1;
}

}  // namespace kaldor
