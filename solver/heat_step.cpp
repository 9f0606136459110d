// The heat equation's sub-step, column by column.
//
// All 29 interior columns are worked on side by side. The working arrays hold one row of the
// grid per line, one column per lane (lane = column number i), so the loops over a row run
// across independent columns and every column still sees exactly the arithmetic of its own
// system. Lanes 0, 32 and 33 are padding, and the edge lanes 1 and 31 are computed along but
// never used: the loops then have a fixed trip count of 32 and need no special ends.
#include "solver/heat_step.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "solver/vector_width.h"

namespace kaldor {

namespace {

constexpr std::int32_t LAST = GRID_NODES - 1;  // last interior row and column
constexpr std::int32_t FIRST_LANE = 1;
constexpr std::int32_t END_LANE = 33;  // lanes 1..32 are computed
constexpr std::int32_t WIDTH = 34;     // lanes 0..33
constexpr std::size_t ROW_BYTES = sizeof(float) * GRID_NODES;
constexpr std::size_t INTERIOR_BYTES = sizeof(float) * (GRID_NODES - 2);

using Row = std::array<float, WIDTH>;
using Plane = std::array<Row, GRID_NODES + 1>;  // line j = grid row j (line 0 unused)
using IntPlane = std::array<std::array<std::int32_t, WIDTH>, GRID_NODES + 1>;

// The working arrays, zeroed once. Every set_up, flow and sub-step writes the same lanes of
// them afresh, and the lanes none of them writes keep their zero, so the arrays serve
// interval after interval as they would freshly zeroed.
struct Arrays {
  // Fixed from one set_up to the next.
  Plane cap_a{};
  Plane cap_b{};
  Plane k_over_h{};   // K / capacity_b / capacity_a
  Plane k_over_dz{};  // K / dz
  Plane coef_diag{};
  // The interface rule: the nodes of interior columns whose row starts a new material
  // (all ones in their lanes of `interface`, zero elsewhere), and the property values it
  // takes there. row_has_interface[j]: row j has such a node.
  IntPlane interface {};
  Plane upper_k_over_dz{};  // K(i, j-1) / dz
  Plane horizontal_k{};     // (K(i-1, j) + K(i+1, j)) / 2 + K(i, j-1)
  Plane capacity_sum{};     // H(i, j) + H(i, j-1)
  std::array<bool, GRID_NODES + 1> row_has_interface{};

  // Renewed with the flow.
  Plane velocity_down{};
  Plane velocity_across{};
  Plane coef_lower{};
  Plane coef_upper{};

  // Renewed every sub-step.
  Plane temp_old{};
  Plane ratio{};  // T0 / capacity_b / capacity_a
  Plane coef_rhs{};
  Plane lower_eliminated{};
  Row bottom{};
};

// Copies grid row j of a field into lanes 1..31 of a line.
void load_row(const Field& field, std::int32_t j, Row& line) {
  std::memcpy(&line[1], &field(1, j), ROW_BYTES);
}

// Property values that stay fixed until the next set_up: the padding lanes get a capacity of 1
// and a conductivity of 0, so that they compute harmless finite numbers.
SOLVER_WIDE_VECTORS void set_up_properties(Arrays& ws, const NodeProperties& properties, float dx,
                                           float dz, float time_step) {
  const Field& conductivity = properties.conductivity;
  const Field& capacity_a = properties.capacity_a;
  const Field& capacity_b = properties.capacity_b;
  const IndexField& interface_rows = properties.interface_rows;
  const float dx2 = dx * dx;
  const float dz2 = dz * dz;
  const float inverse_spacing_sum = 1.0F / dz2 + 1.0F / dx2;
  const float inverse_step = 1.0F / time_step;

  Plane conductivity_lines{};
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    ws.cap_a[j].fill(1.0F);
    ws.cap_b[j].fill(1.0F);
    load_row(capacity_a, j, ws.cap_a[j]);
    load_row(capacity_b, j, ws.cap_b[j]);
    load_row(conductivity, j, conductivity_lines[j]);
  }

  // Standard rule, fixed parts:
  //   K / H,  K / dz  and  coef_diag = (K 2 / H) (1/dz^2 + 1/dx^2) + 1/dt,
  // where dividing by H is dividing by capacity_b and then by capacity_a.
  for (std::int32_t j = 2; j <= LAST; ++j) {
    const Row& k = conductivity_lines[j];
    for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
      ws.k_over_h[j][i] = k[i] / ws.cap_b[j][i] / ws.cap_a[j][i];
      ws.k_over_dz[j][i] = k[i] / dz;
      ws.coef_diag[j][i] =
          k[i] * 2.0F / ws.cap_b[j][i] / ws.cap_a[j][i] * inverse_spacing_sum + inverse_step;
    }
  }

  // Interface rows: each column's list is walked once with one pointer, as it is ascending.
  // Only rows 2..30 enter a column's system. Their fixed parts:
  //   coef_diag = (1/dz^2 + 1/dx^2) (K(i,j-1) + K(i,j)) + (H(i,j) + H(i,j-1)) / 2 / dt
  for (auto& line : ws.interface) line.fill(0);
  ws.row_has_interface.fill(false);
  for (std::int32_t i = 2; i <= LAST; ++i) {
    std::int32_t l = 1;
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      if (interface_rows(i, l) != j) {
        continue;
      }
      ++l;
      if (j < 2 || j > LAST) {
        continue;
      }
      const float h_here = capacity_a(i, j) * capacity_b(i, j);
      const float h_above = capacity_a(i, j - 1) * capacity_b(i, j - 1);
      ws.interface[j][i] = -1;
      ws.row_has_interface[j] = true;
      ws.upper_k_over_dz[j][i] = conductivity(i, j - 1) / dz;
      ws.horizontal_k[j][i] =
          (conductivity(i - 1, j) + conductivity(i + 1, j)) / 2.0F + conductivity(i, j - 1);
      ws.capacity_sum[j][i] = h_here + h_above;
      ws.coef_diag[j][i] = inverse_spacing_sum * (conductivity(i, j - 1) + conductivity(i, j)) +
                           (h_here + h_above) / 2.0F / time_step;
    }
  }
}

// Velocities from the stream function, and the coefficients that depend on them:
//   w = (psi(i+1,j) - psi(i-1,j)) / dx / 2,  u = (psi(i,j-1) - psi(i,j+1)) / 2 / dz.
SOLVER_WIDE_VECTORS void set_flow_coefficients(Arrays& ws, const Field& stream_function,
                                               float fluid_capacity, float dx, float dz) {
  // Standard rule:
  //   coef_lower = -((K/dz + w F / 2) / H) / dz,  coef_upper = ((w F / 2 - K/dz) / H) / dz
  // The velocities are formed a row at a time, in the interior lanes 2..30; the edge lanes
  // keep the zero they were given.
  Row w{};
  for (std::int32_t j = 2; j <= LAST; ++j) {
    const float* above = &stream_function(1, j - 1);  // above[i - 1] = psi(i, j - 1)
    const float* here = &stream_function(1, j);
    const float* below = &stream_function(1, j + 1);
    Row& u = ws.velocity_across[j];
    for (std::int32_t i = 2; i <= LAST; ++i) {
      w[i] = (here[i] - here[i - 2]) / dx / 2.0F;
      u[i] = (above[i - 1] - below[i - 1]) / 2.0F / dz;
    }
    for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
      const float transport = w[i] * fluid_capacity / 2.0F;
      ws.coef_lower[j][i] =
          -((ws.k_over_dz[j][i] + transport) / ws.cap_b[j][i] / ws.cap_a[j][i]) / dz;
      ws.coef_upper[j][i] = (transport - ws.k_over_dz[j][i]) / ws.cap_b[j][i] / ws.cap_a[j][i] / dz;
    }
    ws.velocity_down[j] = w;
  }

  // Interface rule, not divided by a heat capacity, in the interface lanes of the rows that
  // have them:
  //   coef_lower = -(K(i,j-1)/dz + w F / 2) / dz,  coef_upper = (w F / 2 - K(i,j)/dz) / dz
  for (std::int32_t j = 2; j <= LAST; ++j) {
    if (!ws.row_has_interface[static_cast<std::size_t>(j)]) continue;
    const Row& w = ws.velocity_down[j];
    for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
      const float transport = w[i] * fluid_capacity / 2.0F;
      const float lower = -(ws.upper_k_over_dz[j][i] + transport) / dz;
      const float upper = (transport - ws.k_over_dz[j][i]) / dz;
      const bool here = ws.interface[j][i] != 0;
      ws.coef_lower[j][i] = here ? lower : ws.coef_lower[j][i];
      ws.coef_upper[j][i] = here ? upper : ws.coef_upper[j][i];
    }
  }
}

// What a sub-step needs besides the workspace.
struct SubstepConstants {
  float fluid_capacity = 0.0F;
  float dx = 0.0F;
  float dx2 = 0.0F;
  float time_step = 0.0F;
  float base_temperature = 0.0F;
  float base_step = 0.0F;  // base_temperature / 30
  bool fixed_base = false;
};

// The right-hand side of row j of every column from the temperature at the start of the
// sub-step (ws.temp_old, and ws.ratio = T0 / capacity_b / capacity_a).
[[gnu::always_inline]] inline void set_right_hand_side(Arrays& ws, std::int32_t j,
                                                       SubstepConstants c) {
  // Standard rule:
  //   coef_rhs = ((K/H)(i+1) T0(i+1) + T0(i-1) (K/H)(i-1)) / dx^2
  //              - ((T0/H)(i+1) - (T0/H)(i-1)) u F / 2 / dx + T0 / dt
  // (Written with the workspace's arrays named in full, so that the compiler sees that they
  // do not overlap and can work on whole vectors.)
  for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
    ws.coef_rhs[j][i] = (ws.k_over_h[j][i + 1] * ws.temp_old[j][i + 1] +
                         ws.temp_old[j][i - 1] * ws.k_over_h[j][i - 1]) /
                            c.dx2 -
                        (ws.ratio[j][i + 1] - ws.ratio[j][i - 1]) * ws.velocity_across[j][i] *
                            c.fluid_capacity / 2.0F / c.dx +
                        ws.temp_old[j][i] / c.time_step;
  }

  // Interface rule, in the interface lanes of a row that has them:
  //   coef_rhs = (T0(i-1) - T0(i+1)) u F / 2 / dx
  //              + (T0(i+1) + T0(i-1)) ((K(i-1) + K(i+1)) / 2 + K(i,j-1)) / 2 / dx^2
  //              + T0 (H(i,j) + H(i,j-1)) / 2 / dt
  if (!ws.row_has_interface[static_cast<std::size_t>(j)]) return;
  for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
    const float rule =
        (ws.temp_old[j][i - 1] - ws.temp_old[j][i + 1]) * ws.velocity_across[j][i] *
            c.fluid_capacity / 2.0F / c.dx +
        (ws.temp_old[j][i + 1] + ws.temp_old[j][i - 1]) * ws.horizontal_k[j][i] / 2.0F / c.dx2 +
        ws.temp_old[j][i] * ws.capacity_sum[j][i] / 2.0F / c.time_step;
    ws.coef_rhs[j][i] = ws.interface[j][i] != 0 ? rule : ws.coef_rhs[j][i];
  }
}

// A sub-step: every interior column's system formed and solved side by side
// with 0 at the surface and the bottom value at the base, the temperature field renewed and
// its edge columns extrapolated. Returns whether every temperature is finite.
//
// Each row's right-hand side is formed just before the elimination reaches it: the
// elimination is a chain of dependent steps down each column, and the independent
// arithmetic of the right-hand sides fills the time the processor would wait for it.
SOLVER_WIDE_VECTORS bool advance_columns(Arrays& ws, Field& temperature, SubstepConstants c) {
  Plane& lower = ws.lower_eliminated;
  Plane& rhs = ws.coef_rhs;
  const Plane& diag = ws.coef_diag;
  const Plane& upper = ws.coef_upper;

  // 1. T0, the temperature at the start of the sub-step, and the whole plane of
  //    T0 / capacity_b / capacity_a, which the rows read at their neighbours' lanes long
  //    after it was stored (a read straddling two just-stored vectors waits for them).
  for (std::int32_t j = 2; j <= LAST; ++j) {
    load_row(temperature, j, ws.temp_old[j]);
  }
  for (std::int32_t j = 2; j <= LAST; ++j) {
    for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
      ws.ratio[j][i] = ws.temp_old[j][i] / ws.cap_b[j][i] / ws.cap_a[j][i];
    }
  }

  // 2. Bottom value: fixed at base_temperature for a raised zone, else base_temperature / 30
  //    warmer than row 30 was.
  for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
    ws.bottom[i] = c.fixed_base ? c.base_temperature : ws.temp_old[LAST][i] + c.base_step;
  }

  // 3. Row 30 takes the base value to its right-hand side and is normalised.
  set_right_hand_side(ws, LAST, c);
  for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
    rhs[LAST][i] = rhs[LAST][i] - upper[LAST][i] * ws.bottom[i];
    lower[LAST][i] = ws.coef_lower[LAST][i] / diag[LAST][i];
    rhs[LAST][i] = rhs[LAST][i] / diag[LAST][i];
  }

  // 4. Elimination upwards, k = 30 down to 3:
  //   r = 1 / (diag(k-1) - upper(k-1) lower(k)),  lower(k-1) = r lower(k-1),
  //   rhs(k-1) = (rhs(k-1) - upper(k-1) rhs(k)) r
  for (std::int32_t k = LAST; k >= 3; --k) {
    set_right_hand_side(ws, k - 1, c);
    for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
      const float r = 1.0F / (diag[k - 1][i] - upper[k - 1][i] * lower[k][i]);
      lower[k - 1][i] = r * ws.coef_lower[k - 1][i];
      rhs[k - 1][i] = (rhs[k - 1][i] - upper[k - 1][i] * rhs[k][i]) * r;
    }
  }

  // 5. Substitution downwards from the surface value 0: T(k) = rhs(k) - T(k-1) lower(k).
  for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
    rhs[2][i] = rhs[2][i] - 0.0F * lower[2][i];
  }
  for (std::int32_t k = 3; k <= LAST; ++k) {
    for (std::int32_t i = FIRST_LANE; i < END_LANE; ++i) {
      rhs[k][i] = rhs[k][i] - rhs[k - 1][i] * lower[k][i];
    }
  }

  // 6. The new temperature: 0 at the surface, the solution, the bottom value.
  for (std::int32_t i = 2; i <= LAST; ++i) {
    temperature(i, 1) = 0.0F;
  }
  for (std::int32_t j = 2; j <= LAST; ++j) {
    std::memcpy(&temperature(2, j), &rhs[j][2], INTERIOR_BYTES);
  }
  std::memcpy(&temperature(2, GRID_NODES), &ws.bottom[2], INTERIOR_BYTES);

  // 7. Edge columns, rows 2..31, by straight-line extrapolation from the interior:
  //   T(1,j) = T(2,j) 2 - T(3,j),  T(31,j) = T(30,j) 2 - T(29,j)
  for (std::int32_t j = 2; j <= GRID_NODES; ++j) {
    temperature(1, j) = temperature(2, j) * 2.0F - temperature(3, j);
    temperature(GRID_NODES, j) = temperature(LAST, j) * 2.0F - temperature(LAST - 1, j);
  }
  return all_finite(temperature);
}

}  // namespace

// The working arrays and the constants of the sub-steps.
struct HeatStep::Workspace {
  Arrays arrays;
  SubstepConstants constants;
  float dz = 0.0F;
};

HeatStep::HeatStep() : ws_(std::make_unique<Workspace>()) {}
HeatStep::~HeatStep() = default;
HeatStep::HeatStep(HeatStep&&) noexcept = default;
HeatStep& HeatStep::operator=(HeatStep&&) noexcept = default;

void HeatStep::set_up(const NodeProperties& properties, const Section& section, const Fluid& fluid,
                      AnomalyKind anomaly_kind, float time_step) {
  SubstepConstants& c = ws_->constants;
  c.fluid_capacity = fluid.fluid_capacity_a * fluid.fluid_capacity_b;
  c.dx = section.dx;
  c.dx2 = section.dx * section.dx;
  c.time_step = time_step;
  c.base_temperature = section.base_temperature;
  c.base_step = section.base_temperature / 30.0F;
  c.fixed_base = anomaly_kind == AnomalyKind::raised_zone;
  ws_->dz = section.dz;
  set_up_properties(ws_->arrays, properties, section.dx, section.dz, time_step);
}

void HeatStep::follow_flow(const Field& stream_function) {
  const SubstepConstants& c = ws_->constants;
  set_flow_coefficients(ws_->arrays, stream_function, c.fluid_capacity, c.dx, ws_->dz);
}

bool HeatStep::advance(Field& temperature) {
  return advance_columns(ws_->arrays, temperature, ws_->constants);
}

}  // namespace kaldor
