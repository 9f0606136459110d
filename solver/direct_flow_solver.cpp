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
  const auto size = static_cast<std::size_t>(m);
  sines_.assign(size * size, 0.0);
  cosines_.assign(size, 0.0);
  const double angle = std::numbers::pi / static_cast<double>(m + 1);
  for (std::int32_t k = 0; k < m; ++k) {
    cosines_[static_cast<std::size_t>(k)] = 2.0 * std::cos(angle * (k + 1));
    for (std::int32_t p = 0; p < m; ++p) {
      // (k + 1)(p + 1) taken modulo 2 (m + 1) keeps the sine's argument small and exact.
      const auto turn = static_cast<double>(((k + 1) * (p + 1)) % (2 * (m + 1)));
      sines_[static_cast<std::size_t>(k * m + p)] = std::sin(angle * turn);
    }
  }
  const auto nodes = size * static_cast<std::size_t>(nz + 1);
  modes_.assign(nodes, 0.0);
  values_.assign(nodes, 0.0);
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

  // 1. The source S dx^2 = -(dT/dx drive) dx^2 with the centred difference, by node.
  for (std::int32_t j = first_row; j <= last_row; ++j) {
    double* row = &values_[static_cast<std::size_t>(j) * mm];
    for (std::int32_t p = 0; p < m; ++p) {
      const std::int32_t i = p + 2;
      const double gradient =
          (static_cast<double>(temperature(i + 1, j)) - temperature(i - 1, j)) / dx / 2.0;
      row[p] = j == 1 ? 0.0 : -(gradient * drive) * dx * dx;
    }
  }

  // 2. Across: each row's source in sine modes, hat S_k = sum_p S_p sin(pi k p / (m + 1)).
  for (std::int32_t j = first_row; j <= last_row; ++j) {
    const double* row = &values_[static_cast<std::size_t>(j) * mm];
    double* modes = &modes_[static_cast<std::size_t>(j) * mm];
    for (std::int32_t k = 0; k < m; ++k) {
      const double* sine = &sines_[static_cast<std::size_t>(k) * mm];
      double sum = 0.0;
      for (std::int32_t p = 0; p < m; ++p) sum += row[p] * sine[p];
      modes[k] = sum;
    }
  }

  // 3. Down: for each mode, a_k psi_j + beta^2 (psi_{j-1} + psi_{j+1}) = hat S_j with
  //    a_k = 2 cos(pi k / (m + 1)) - 2 (1 + beta^2), psi = 0 beyond the rows solved.
  //    The diagonal outweighs the two neighbours, so elimination without pivoting is stable.
  for (std::int32_t k = 0; k < m; ++k) {
    const double diagonal = cosines_[static_cast<std::size_t>(k)] - 2.0 * (1.0 + beta2);
    auto at = [&](std::int32_t j) -> double& {
      return modes_[static_cast<std::size_t>(j) * mm + static_cast<std::size_t>(k)];
    };
    double pivot = diagonal;
    at(first_row) /= pivot;
    for (std::int32_t j = first_row + 1; j <= last_row; ++j) {
      scratch_[static_cast<std::size_t>(j)] = beta2 / pivot;
      pivot = diagonal - beta2 * scratch_[static_cast<std::size_t>(j)];
      at(j) = (at(j) - beta2 * at(j - 1)) / pivot;
    }
    for (std::int32_t j = last_row - 1; j >= first_row; --j) {
      at(j) -= scratch_[static_cast<std::size_t>(j + 1)] * at(j + 1);
    }
  }

  // 4. Back across: psi_p = 2 / (m + 1) sum_k hat psi_k sin(pi k p / (m + 1)).
  const double scale = 2.0 / static_cast<double>(m + 1);
  psi.fill(0.0F);
  for (std::int32_t j = first_row; j <= last_row; ++j) {
    const double* modes = &modes_[static_cast<std::size_t>(j) * mm];
    double* row = &values_[static_cast<std::size_t>(j) * mm];
    for (std::int32_t p = 0; p < m; ++p) row[p] = 0.0;
    for (std::int32_t k = 0; k < m; ++k) {
      const double* sine = &sines_[static_cast<std::size_t>(k) * mm];
      const double mode = modes[k] * scale;
      for (std::int32_t p = 0; p < m; ++p) row[p] += mode * sine[p];
    }
    for (std::int32_t p = 0; p < m; ++p) psi(p + 2, j) = static_cast<float>(row[p]);
  }
  return 1;
}

}  // namespace kaldor
