// Stream function of the pore fluid by successive over-relaxation of the five-point form of
//   d2psi/dx2 + d2psi/dz2 = S,   S = -(permeability g beta / viscosity) dT/dx.
#include "solver/flow_solver.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/physical_constants.h"
#include "solver/vector_width.h"

namespace kaldor {

namespace {

constexpr std::int32_t LAST = GRID_NODES - 1;  // last interior row and column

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

// The iterate stored skewed for the sweeps. A sweep relaxes rows 30 up to 2, each from
// column 2 to 30, every update seeing the newest values of its neighbours. Node (i, j) of
// row number r = 30 - j (0 for row 30) needs its west neighbour and its south neighbour (row
// r - 1) as they are after their own updates, and its east and north neighbours as they
// were before the sweep. Both new neighbours lie on the anti-diagonal s - 1, where
// s = (i - 2) + r, and both old ones on s + 1: so the nodes of one anti-diagonal are
// independent of each other, and relaxing the anti-diagonals s = 0, 1, ..., 56 in turn
// makes exactly the updates of the row-by-row sweep. Diagonal s is stored as one line with
// lane r + 1 holding node (s - r + 2, 30 - r), for r = -1 (row 31) to 29 (row 1), so that a
// whole anti-diagonal is relaxed with vector arithmetic: the west and east neighbours sit
// in the same lane of the lines before and after, the south neighbour one lane down in the
// line before, the north neighbour one lane up in the line after.
constexpr std::int32_t SKEW_LANES = 32;  // lanes 0..30 hold rows 31..1; lane 31 is spare
constexpr std::int32_t HALF_LANES = SKEW_LANES / 2;
constexpr std::int32_t SKEW_LINES = 62;                 // line s + 2 for s = -2..58, and one spare
constexpr std::int32_t LAST_DIAGONAL = 2 * (LAST - 2);  // 56

struct alignas(64) SkewedGrid {
  float line[SKEW_LINES][SKEW_LANES];

  float& at(std::int32_t i, std::int32_t j) {
    const std::int32_t r = LAST - j;
    return line[(i - 2 + r) + 2][r + 1];
  }
};

// Stores the nodes of a field in a skewed grid. Lanes that hold no node are never written,
// here or by the sweeps, so a grid zeroed once keeps them zero.
void skew(const Field& field, SkewedGrid& grid) {
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      grid.at(i, j) = field(i, j);
    }
  }
}

void unskew(SkewedGrid& grid, Field& field) {
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      field(i, j) = grid.at(i, j);
    }
  }
}

// The source S dx dx of every interior node, into the skewed source grid (see solve).
SOLVER_WIDE_VECTORS void form_source(const Field& temperature, float dx, float drive,
                                     SkewedGrid& source) {
  float row[GRID_NODES + 1];
  for (std::int32_t j = 2; j <= LAST; ++j) {
    const float* t = &temperature(1, j);  // t[i - 1] = T(i, j)
    for (std::int32_t i = 2; i <= LAST; ++i) {
      const float gradient = (t[i] - t[i - 2]) / dx / 2.0F;
      row[i] = -(gradient * drive) * dx * dx;
    }
    for (std::int32_t i = 2; i <= LAST; ++i) {
      source.at(i, j) = row[i];
    }
  }
}

// Half a line of lanes, as one vector. The functions that give these vectors are always
// inlined, so no call returns them and the calling convention for them (which differs between
// the plain and the AVX-512 builds) never comes into play: the compiler's warning on it is
// turned off. Arguments are passed by reference, as the compiler's note on passing them by
// value cannot be turned off within the file.
#pragma GCC diagnostic ignored "-Wpsabi"

using Lanes = float __attribute__((vector_size(sizeof(float) * HALF_LANES)));
using LaneInts = std::int32_t __attribute__((vector_size(sizeof(float) * HALF_LANES)));

[[gnu::always_inline]] inline Lanes load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline LaneInts load_ints(const std::int32_t* p) {
  LaneInts v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void store(float* p, const Lanes& v) {
  std::memcpy(p, &v, sizeof v);
}

// The lane below each lane of a line, from the two halves of the line before: the low half
// takes lanes 0..14 of the low half (lane 0, row 31, has none and takes any), the high half
// lane 15 of the low half and lanes 0..14 of the high half. GCC and clang name the same
// shuffle differently.
[[gnu::always_inline]] inline Lanes one_lane_down_lo(const Lanes& lo) {
#if defined(__clang__)
  return __builtin_shufflevector(lo, lo, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
#else
  const LaneInts indices = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  return __builtin_shuffle(lo, lo, indices);
#endif
}

[[gnu::always_inline]] inline Lanes one_lane_down_hi(const Lanes& lo, const Lanes& hi) {
#if defined(__clang__)
  return __builtin_shufflevector(lo, hi, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                 30);
#else
  const LaneInts indices = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  return __builtin_shuffle(lo, hi, indices);
#endif
}

// yes where mask is set (all ones), no where it is clear (all zeros), lane by lane.
[[gnu::always_inline]] inline Lanes select(const LaneInts& mask, const Lanes& yes,
                                           const Lanes& no) {
  return (Lanes)(((LaneInts)yes & mask) | ((LaneInts)no & ~mask));
}

// What the sweeps need besides the iterate.
struct Relaxation {
  float beta2;
  float divisor;
  bool open_top;
  float dx2;
  float dz2;
  float top_divisor;
};

// Half of the line of anti-diagonal s: its lanes in the lines of s, s + 1 and of the source,
// and the rows whose nodes lie on the diagonal.
struct HalfLine {
  float* line;
  const float* next;
  const float* source;
  LaneInts on_diagonal;  // all ones in the lanes of rows with a node on the diagonal
};

// Relaxes the nodes of a half line from their new west and south neighbours:
//   new = (psi(i-1,j) + psi(i+1,j) + beta^2 (psi(i,j-1) + psi(i,j+1)) - S dx dx) omega / D
//         + (1 - omega) psi(i,j)
// Lanes off the diagonal keep their value and count no change. Returns the half line as it
// now is; change is |new - old| in every lane, on the diagonal or not.
[[gnu::always_inline]] inline Lanes relax_half(const HalfLine& h, const Lanes& west,
                                               const Lanes& south, const Relaxation& r,
                                               Lanes& later, Lanes& change) {
  const Lanes zero = Lanes{};
  const LaneInts magnitude_bits = LaneInts{} + 0x7FFFFFFF;
  const Lanes old = load(h.line);
  const Lanes east = load(h.next);
  const Lanes north = load(h.next + 1);
  const Lanes updated =
      (west + east + r.beta2 * (north + south) - load(h.source)) * RELAX_FACTOR / r.divisor +
      (1.0F - RELAX_FACTOR) * old;
  const LaneInts on_diagonal = h.on_diagonal;
  change = (Lanes)((LaneInts)(updated - old) & magnitude_bits);
  const Lanes counted = select(on_diagonal, change, zero);
  later = counted > later ? counted : later;
  const Lanes result = select(on_diagonal, updated, old);
  store(h.line, result);
  return result;
}

// The lanes of rows with a node of column 2..30 on each diagonal s: all ones in the lanes of
// rows r with 0 <= r <= 28 and s - 28 <= r <= s, zero in the others. Built once, at compile
// time.
struct DiagonalLanes {
  alignas(64) std::int32_t lanes[LAST_DIAGONAL + 1][SKEW_LANES];
};

constexpr DiagonalLanes diagonal_lanes() {
  DiagonalLanes table{};
  for (std::int32_t s = 0; s <= LAST_DIAGONAL; ++s) {
    for (std::int32_t lane = 0; lane < SKEW_LANES; ++lane) {
      const std::int32_t row = lane - 1;
      const bool on = row >= 0 && row <= LAST - 2 && row >= s - (LAST - 2) && row <= s;
      table.lanes[s][lane] = on ? -1 : 0;
    }
  }
  return table;
}

constexpr DiagonalLanes DIAGONAL_LANES = diagonal_lanes();

// Sweeps of over-relaxation on the skewed iterate q (source: S dx dx, skewed alike) until the
// largest change of a sweep is within tolerance, at most MAX_SWEEPS. Returns the sweeps made.
SOLVER_WIDE_VECTORS std::int32_t relax(SkewedGrid& q, const SkewedGrid& source, Relaxation r) {
  const Lanes zero = Lanes{};
  const float keep = 1.0F - RELAX_FACTOR;

  for (std::int32_t sweep = 1; sweep <= MAX_SWEEPS; ++sweep) {
    LargestChange lc;
    Lanes later_lo = zero;
    Lanes later_hi = zero;
    // 1. The interior, anti-diagonal after anti-diagonal.
    Lanes prev_lo = load(&q.line[1][0]);
    Lanes prev_hi = load(&q.line[1][HALF_LANES]);
    for (std::int32_t s = 0; s <= LAST_DIAGONAL; ++s) {
      float* line = q.line[s + 2];
      const float* next = q.line[s + 3];
      const float* src = source.line[s + 2];
      // The south neighbours: one lane down in the diagonal just relaxed.
      const Lanes south_lo = one_lane_down_lo(prev_lo);
      const Lanes south_hi = one_lane_down_hi(prev_lo, prev_hi);
      const HalfLine lo{line, next, src, load_ints(DIAGONAL_LANES.lanes[s])};
      const HalfLine hi{line + HALF_LANES, next + HALF_LANES, src + HALF_LANES,
                        load_ints(DIAGONAL_LANES.lanes[s] + HALF_LANES)};
      Lanes change_lo;
      Lanes change_hi;
      prev_lo = relax_half(lo, prev_lo, south_lo, r, later_lo, change_lo);
      prev_hi = relax_half(hi, prev_hi, south_hi, r, later_hi, change_hi);
      if (s == 0) lc.first = change_lo[1];  // node (2, 30)
    }
    for (std::int32_t lane = 0; lane < HALF_LANES; ++lane) {
      lc.raise(later_lo[lane]);
      lc.raise(later_hi[lane]);
    }
    float largest_change = lc.value();

    // 2. Open top: the surface row relaxes too, with no source, its two row neighbours
    //    summed:
    //   new = omega ((psi(i+1,1) + psi(i-1,1)) / dx^2 + psi(i,2) / dz^2)
    //         / (1/dx^2 + 1/dz^2) / 2 + (1 - omega) psi(i,1)
    if (r.open_top) {
      for (std::int32_t i = 2; i <= LAST; ++i) {
        const float old = q.at(i, 1);
        const float updated = RELAX_FACTOR *
                                  ((q.at(i + 1, 1) + q.at(i - 1, 1)) / r.dx2 + q.at(i, 2) / r.dz2) /
                                  r.top_divisor / 2.0F +
                              keep * old;
        const float change = std::fabs(old - updated);
        if (change > largest_change) {
          largest_change = change;
        }
        q.at(i, 1) = updated;
      }
    }
    if (largest_change <= FLOW_TOLERANCE) return sweep;
  }
  return MAX_SWEEPS;
}

}  // namespace

// The skewed iterate and source, zeroed once: lanes that hold no node stay zero.
struct FlowSolver::Grids {
  SkewedGrid iterate{};
  SkewedGrid source{};
};

FlowSolver::FlowSolver() : grids_(std::make_unique<Grids>()) {}
FlowSolver::~FlowSolver() = default;
FlowSolver::FlowSolver(FlowSolver&&) noexcept = default;
FlowSolver& FlowSolver::operator=(FlowSolver&&) noexcept = default;

void FlowSolver::start_from(const Field& stream_function) {
  skew(stream_function, grids_->iterate);
}

std::int32_t FlowSolver::solve(Fields& fields, const Section& section, const Fluid& fluid) {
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

  // 3. S(i, j) = -(dT/dx (permeability GRAVITY BUOYANCY_COEFF / viscosity)), with dT/dx the
  //    centred difference (T(i+1, j) - T(i-1, j)) / dx / 2. The sweeps use S dx dx, which
  //    does not change between sweeps, so it is formed here once per node, a row at a time
  //    (vector arithmetic across the row), and stored skewed as the sweeps read it.
  const float drive = section.permeability * GRAVITY * BUOYANCY_COEFF / fluid.viscosity;
  form_source(fields.temperature, dx, drive, grids_->source);

  // Constants of the top-row rule (open top only).
  const float dx2 = dx * dx;
  const float dz2 = dz * dz;
  const float top_divisor = 1.0F / dx2 + 1.0F / dz2;

  // 5. Sweeps of over-relaxation until the largest change of a sweep is within tolerance,
  //    on the iterate held (a full copy of the stream function, edges included, stored
  //    skewed as the source is); when no sweep comes within it in MAX_SWEEPS, the last
  //    iterate stands. The grid then holds exactly the stream function delivered, so the
  //    next solve may start from it.
  const std::int32_t sweeps =
      relax(grids_->iterate, grids_->source,
            Relaxation{beta2, divisor, section.open_top, dx2, dz2, top_divisor});
  unskew(grids_->iterate, fields.stream_function);
  return sweeps;
}

}  // namespace kaldor
