// Stream function of the pore fluid by successive over-relaxation of the five-point form of
//   d2psi/dx2 + d2psi/dz2 = S,   S = -(permeability g beta / viscosity) dT/dx.
#include "solver/solve_flow.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "solver/differences.h"

namespace kaldor {

namespace {

std::int64_t flow_solve_count = 0;

constexpr std::int32_t LAST = GRID_NODES - 1;  // last interior row and column
constexpr std::int32_t ROW = GRID_NODES;       // storage distance between rows
constexpr std::int32_t ROWS_TOGETHER = 4;
constexpr std::int32_t FIRST_NODE = (LAST - 1) * ROW + 1;  // (2, 30), first of every sweep

// What one relaxation update needs besides the iterate.
struct Relaxation {
  const float* source_term;  // S dx dx
  float beta2;
  float divisor;
};

// The largest change of a sweep, kept by the rule "the first node of the sweep, (2, 30),
// sets it; every later node raises it when its change is larger". Changes are never
// negative, so the rule yields the larger of the first change and the largest later one,
// NaN changes after the first being passed over; and a NaN first change stands. Maxima of
// parts of the sweep may therefore be gathered separately and merged in any order.
struct LargestChange {
  float first = 0.0F;
  float later = 0.0F;

  void raise(float change) { later = change > later ? change : later; }
  float value() const { return later > first ? later : first; }
};

//   new = (psi(i-1,j) + psi(i+1,j) + beta^2 (psi(i,j-1) + psi(i,j+1)) - S dx dx) omega / D
//         + (1 - omega) psi(i,j)
inline float relaxed(float west, float east, float north, float south, float source_term, float old,
                     const Relaxation& r) {
  return (west + east + r.beta2 * (north + south) - source_term) * RELAX_FACTOR / r.divisor +
         (1.0F - RELAX_FACTOR) * old;
}

// Calls f(K - 1), f(K - 2), ..., f(0), written out in full so that each call sees a constant.
template <std::int32_t K, typename F, std::int32_t... M>
inline void each_row_downwards(F&& f, std::integer_sequence<std::int32_t, M...> /*rows*/) {
  (f(K - 1 - M), ...);
}

// Relaxes rows bottom_row, bottom_row - 1, ..., bottom_row - K + 1, each from column 2 to
// 30, with every update seeing the newest values of its neighbours, exactly as one row after
// the other would. The rows are worked on as a wavefront: row bottom_row - m is at column
// s - m in step s. A node then needs only nodes finished in earlier steps (its west
// neighbour, and its south neighbour one row down), and reads its east and north neighbours
// before they change, so the K chains of updates in a step are independent of each other and
// the processor can overlap them. Within a step the rows go from the top of the block down,
// so that each row can take its south neighbour from the row below it before that row moves
// on.
template <std::int32_t K>
void relax_rows(float* psi, std::int32_t bottom_row, const Relaxation& r, LargestChange& lc) {
  std::array<float, K> west{};     // newest value left of the next node of each row
  std::array<float, K> largest{};  // largest change of each row so far
  for (std::int32_t m = 0; m < K; ++m) {
    west[static_cast<std::size_t>(m)] = psi[(bottom_row - m - 1) * ROW];
  }
  auto update = [&](std::int32_t m, std::int32_t i) {
    const std::size_t lane = static_cast<std::size_t>(m);
    const std::int32_t n = (bottom_row - m - 1) * ROW + (i - 1);
    const float south = m == 0 ? psi[n + ROW] : west[lane - 1];
    const float old = psi[n];
    const float updated =
        relaxed(west[lane], psi[n + 1], psi[n - ROW], south, r.source_term[n], old, r);
    const float change = std::fabs(updated - old);
    if (n == FIRST_NODE) {
      lc.first = change;
    }
    largest[lane] = change > largest[lane] ? change : largest[lane];
    psi[n] = updated;
    west[lane] = updated;
  };
  // The wavefront fills up, runs with all K rows, and drains.
  for (std::int32_t s = 2; s <= K; ++s) {
    for (std::int32_t m = s - 2; m >= 0; --m) {
      update(m, s - m);
    }
  }
  for (std::int32_t s = K + 1; s <= LAST; ++s) {
    each_row_downwards<K>([&](std::int32_t m) { update(m, s - m); },
                          std::make_integer_sequence<std::int32_t, K>{});
  }
  for (std::int32_t s = LAST + 1; s <= LAST + K - 1; ++s) {
    for (std::int32_t m = K - 1; m >= s - LAST; --m) {
      update(m, s - m);
    }
  }
  for (const float row_largest : largest) {
    lc.raise(row_largest);
  }
}

// One sweep over the interior: rows 30 up to 2, each from column 2 to 30.
void relax_interior(float* psi, const Relaxation& r, LargestChange& lc) {
  lc.later = 0.0F;
  std::int32_t bottom_row = LAST;
  for (; bottom_row - ROWS_TOGETHER + 1 >= 2; bottom_row -= ROWS_TOGETHER) {
    relax_rows<ROWS_TOGETHER>(psi, bottom_row, r, lc);
  }
  for (; bottom_row >= 2; --bottom_row) {
    relax_rows<1>(psi, bottom_row, r, lc);
  }
}

}  // namespace

std::int64_t flow_solve_calls() {
  return flow_solve_count;
}

std::int32_t solve_flow(Fields& fields, const Section& section, const Fluid& fluid) {
  ++flow_solve_count;
  const float dx = section.dx;
  const float dz = section.dz;

  // 1. An impermeable section has no flow: the stream function is left as it is.
  if (section.permeability == 0.0F) {
    return 0;
  }

  // 2. beta^2 = (dx / dz)^2 and D = (beta^2 + 1) 2.
  const float beta = dx / dz;
  const float beta2 = beta * beta;
  const float divisor = (beta2 + 1.0F) * 2.0F;

  // 3. dT/dx at the interior nodes.
  Field temp_gradient_x;
  difference_across(fields.temperature, temp_gradient_x, dx);

  // 4. The iterate starts as a full copy of the stream function, edges included.
  Field psi_work = fields.stream_function;

  // 5. S(i, j) = -(dT/dx (permeability 980 0.0008 / viscosity)). The sweeps use S dx dx,
  //    which does not change between sweeps, so it is formed here once per node, row by
  //    row as the nodes lie in memory.
  const float drive = section.permeability * GRAVITY * BUOYANCY_COEFF / fluid.viscosity;
  Field source_term;
  for (std::int32_t j = 2; j <= LAST; ++j) {
    for (std::int32_t i = 2; i <= LAST; ++i) {
      const float flow_source = -(temp_gradient_x(i, j) * drive);
      source_term(i, j) = flow_source * dx * dx;
    }
  }

  // Constants of the top-row rule (open top only).
  const float dx2 = dx * dx;
  const float dz2 = dz * dz;
  const float top_divisor = 1.0F / dx2 + 1.0F / dz2;

  float* psi = psi_work.data();
  const Relaxation relaxation{source_term.data(), beta2, divisor};
  LargestChange lc;

  // 6. Sweeps of over-relaxation until the largest change of a sweep is within tolerance.
  for (std::int32_t sweep = 1; sweep <= MAX_SWEEPS; ++sweep) {
    relax_interior(psi, relaxation, lc);
    float largest_change = lc.value();
    // Open top: the surface row relaxes too, with no source, its two row neighbours summed:
    //   new = omega ((psi(i+1,1) + psi(i-1,1)) / dx^2 + psi(i,2) / dz^2)
    //         / (1/dx^2 + 1/dz^2) / 2 + (1 - omega) psi(i,1)
    if (section.open_top) {
      for (std::int32_t i = 2; i <= LAST; ++i) {
        const std::int32_t n = i - 1;
        const float old = psi[n];
        const float updated = RELAX_FACTOR *
                                  ((psi[n + 1] + psi[n - 1]) / dx2 + psi[n + ROW] / dz2) /
                                  top_divisor / 2.0F +
                              (1.0F - RELAX_FACTOR) * old;
        const float change = std::fabs(old - updated);
        if (change > largest_change) {
          largest_change = change;
        }
        psi[n] = updated;
      }
    }
    if (largest_change <= FLOW_TOLERANCE) {
      fields.stream_function = psi_work;
      return sweep;
    }
  }

  // 7. No convergence within MAX_SWEEPS: the last iterate stands.
  fields.stream_function = psi_work;
  return MAX_SWEEPS;
}

}  // namespace kaldor
