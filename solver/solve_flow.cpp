// Stream function of the pore fluid by successive over-relaxation of the five-point form of
//   d2psi/dx2 + d2psi/dz2 = S,   S = -(permeability g beta / viscosity) dT/dx.
#include "solver/solve_flow.h"

#include <cmath>
#include <cstdint>

namespace kaldor {

namespace {

std::int64_t flow_solve_count = 0;

constexpr std::int32_t LAST = GRID_NODES - 1;  // last interior row and column

}  // namespace

std::int64_t flow_solve_calls() {
  return flow_solve_count;
}

std::int32_t solve_flow(Field& stream_function, const Field& temperature, float permeability,
                        float viscosity, float dx, float dz, std::int32_t open_top) {
  ++flow_solve_count;

  // 1. An impermeable section has no flow: the stream function is left as it is.
  if (permeability == 0.0F) {
    return 0;
  }

  // 2. beta^2 = (dx / dz)^2 and D = (beta^2 + 1) 2.
  const float beta = dx / dz;
  const float beta2 = beta * beta;
  const float divisor = (beta2 + 1.0F) * 2.0F;
  const float one_minus_omega = 1.0F - RELAX_FACTOR;

  // 3. dT/dx at the interior nodes.
  Field temp_gradient_x;
  difference_across(temperature, temp_gradient_x, dx);

  // 4. The iterate starts as a full copy of the stream function, edges included.
  Field psi_work = stream_function;

  // 5. S(i, j) = -(dT/dx (permeability 980 0.0008 / viscosity)). The sweeps use S dx dx,
  //    which does not change between sweeps, so it is formed here once per node.
  const float drive = permeability * GRAVITY * BUOYANCY_COEFF / viscosity;
  Field source_term;
  for (std::int32_t i = 2; i <= LAST; ++i) {
    for (std::int32_t j = 2; j <= LAST; ++j) {
      const float flow_source = -(temp_gradient_x(i, j) * drive);
      source_term(i, j) = flow_source * dx * dx;
    }
  }

  // Constants of the top-row rule (open top only).
  const float dx2 = dx * dx;
  const float dz2 = dz * dz;
  const float top_divisor = 1.0F / dx2 + 1.0F / dz2;

  float* psi = psi_work.data();
  const float* src = source_term.data();
  constexpr std::int32_t ROW = GRID_NODES;  // storage distance between rows

  // 6. Sweeps of over-relaxation until the largest change of a sweep is within tolerance.
  for (std::int32_t sweep = 1; sweep <= MAX_SWEEPS; ++sweep) {
    float largest_change = 0.0F;
    // Rows 30 up to 2, each from column 2 to 30; every update sees the newest neighbours:
    //   new = (psi(i-1,j) + psi(i+1,j) + beta^2 (psi(i,j-1) + psi(i,j+1)) - S dx dx) omega / D
    //         + (1 - omega) psi(i,j)
    for (std::int32_t j = LAST; j >= 2; --j) {
      const std::int32_t row = (j - 1) * ROW;
      for (std::int32_t i = 2; i <= LAST; ++i) {
        const std::int32_t n = row + (i - 1);
        const float old = psi[n];
        const float updated =
            (psi[n - 1] + psi[n + 1] + beta2 * (psi[n - ROW] + psi[n + ROW]) - src[n]) *
                RELAX_FACTOR / divisor +
            one_minus_omega * old;
        const float change = std::fabs(updated - old);
        // The first node of the sweep, (2, 30), sets the largest change; later ones raise it.
        if (n == (LAST - 1) * ROW + 1) {
          largest_change = change;
        } else if (change > largest_change) {
          largest_change = change;
        }
        psi[n] = updated;
      }
    }
    // Open top: the surface row relaxes too, with no source, its two row neighbours summed:
    //   new = omega ((psi(i+1,1) + psi(i-1,1)) / dx^2 + psi(i,2) / dz^2)
    //         / (1/dx^2 + 1/dz^2) / 2 + (1 - omega) psi(i,1)
    if (open_top == 1) {
      for (std::int32_t i = 2; i <= LAST; ++i) {
        const std::int32_t n = i - 1;
        const float old = psi[n];
        const float updated = RELAX_FACTOR *
                                  ((psi[n + 1] + psi[n - 1]) / dx2 + psi[n + ROW] / dz2) /
                                  top_divisor / 2.0F +
                              one_minus_omega * old;
        const float change = std::fabs(old - updated);
        if (change > largest_change) {
          largest_change = change;
        }
        psi[n] = updated;
      }
    }
    if (largest_change <= FLOW_TOLERANCE) {
      stream_function = psi_work;
      return sweep;
    }
  }

  // 7. No convergence within MAX_SWEEPS: the last iterate stands.
  stream_function = psi_work;
  return MAX_SWEEPS;
}

}  // namespace kaldor
