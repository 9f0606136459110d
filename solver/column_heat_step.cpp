// The heat sub-step with a conserving contact rule or insulated sides, one column at a time.
#include "solver/column_heat_step.h"

#include <cstdint>
#include <vector>

namespace kaldor {

namespace {

using Column = Line<float>;
using Marks = Grid<std::uint8_t>;

// The harmonic mean of two conductivities: the conductance of two equal half-cells in
// series. Equal rock gives its own conductivity exactly.
float harmonic_mean(float p, float q) {
  if (p == q) return p;
  const float sum = p + q;
  return sum == 0.0F ? 0.0F : 2.0F * p * q / sum;
}

// The conductance of the face between columns a and b in row j: the mean of its upper and
// lower half-faces. A node's upper half is of the rock above when its row is an interface
// row, its lower half always of its own rock.
float face_conductance(const Field& k, const Marks& interface, std::int32_t a, std::int32_t b,
                       std::int32_t j) {
  const float upper_a = interface(a, j) ? k(a, j - 1) : k(a, j);
  const float upper_b = interface(b, j) ? k(b, j - 1) : k(b, j);
  return (harmonic_mean(upper_a, upper_b) + harmonic_mean(k(a, j), k(b, j))) / 2.0F;
}

}  // namespace

struct ColumnHeatStep::Workspace {
  // Fixed from one set_up to the next.
  Field conductivity;
  Field capacity_a;
  Field capacity_b;
  Marks interface;  // 1 where a node's row starts a new rock in its column
  Field east;       // conserving rule: conductance of the face towards the east neighbour
  Field west;       // ... and towards the west neighbour
  Field diag;       // the diagonal coefficient
  ModelOptions options;
  float fluid_capacity = 0.0F;
  float dx = 0.0F;
  float dz = 0.0F;
  float dx2 = 0.0F;
  float dz2 = 0.0F;
  float time_step = 0.0F;
  float base_temperature = 0.0F;
  bool fixed_base = false;
  std::int32_t nx = GRID_NODES;
  std::int32_t nz = GRID_NODES;
  std::int32_t first_column = 2;  // columns solved: 2..nx-1, or 1..nx with insulated sides
  std::int32_t last_column = GRID_NODES - 1;

  // Renewed with the flow.
  Field velocity_down;    // w, towards larger j
  Field velocity_across;  // u, towards larger i

  // Renewed every sub-step.
  Field temp_old;
  Column lower;
  Column upper;
  Column rhs;
  // The rows' systems of the alternating sub-step, indexed by column (0 unused).
  std::vector<float> row_sub;
  std::vector<float> row_mid;
  std::vector<float> row_sup;
  std::vector<float> row_rhs;

  // The neighbours across of column i; a side column's outer neighbour is its mirror.
  std::int32_t east_of(std::int32_t i) const { return i == nx ? nx - 1 : i + 1; }
  std::int32_t west_of(std::int32_t i) const { return i == 1 ? 2 : i - 1; }

  // Column i's base value for a sub-step from t0: the base temperature under a raised zone,
  // else base_temperature / (nz - 1) warmer than row nz - 1 was (the initial gradient over
  // one row).
  float bottom_value(const Field& t0, std::int32_t i) const {
    return fixed_base ? base_temperature
                      : t0(i, nz - 1) + base_temperature / static_cast<float>(nz - 1);
  }

  // Classic sides: the edge columns, rows 2..nz, extrapolated from the interior (insulated
  // sides are solved and keep their values).
  void extrapolate_sides(Field& temperature) const {
    if (options.sides != SideRule::classic) return;
    for (std::int32_t j = 2; j <= nz; ++j) {
      temperature(1, j) = temperature(2, j) * 2.0F - temperature(3, j);
      temperature(nx, j) = temperature(nx - 1, j) * 2.0F - temperature(nx - 2, j);
    }
  }
};

ColumnHeatStep::ColumnHeatStep() : ws_(std::make_unique<Workspace>()) {}
ColumnHeatStep::~ColumnHeatStep() = default;
ColumnHeatStep::ColumnHeatStep(ColumnHeatStep&&) noexcept = default;
ColumnHeatStep& ColumnHeatStep::operator=(ColumnHeatStep&&) noexcept = default;

void ColumnHeatStep::set_up(const NodeProperties& properties, const Section& section,
                            const Fluid& fluid, AnomalyKind anomaly_kind,
                            const ModelOptions& options, float time_step) {
  Workspace& ws = *ws_;
  ws.conductivity = properties.conductivity;
  ws.capacity_a = properties.capacity_a;
  ws.capacity_b = properties.capacity_b;
  ws.options = options;
  ws.fluid_capacity = fluid.fluid_capacity_a * fluid.fluid_capacity_b;
  ws.dx = section.dx;
  ws.dz = section.dz;
  ws.dx2 = section.dx * section.dx;
  ws.dz2 = section.dz * section.dz;
  ws.time_step = time_step;
  ws.base_temperature = section.base_temperature;
  ws.fixed_base = anomaly_kind == AnomalyKind::raised_zone;
  ws.nx = properties.conductivity.nx();
  ws.nz = properties.conductivity.nz();
  const bool insulated = options.sides == SideRule::insulated;
  ws.first_column = insulated ? 1 : 2;
  ws.last_column = insulated ? ws.nx : ws.nx - 1;
  ws.interface = Marks(ws.nx, ws.nz);
  ws.east = Field(ws.nx, ws.nz);
  ws.west = Field(ws.nx, ws.nz);
  ws.diag = Field(ws.nx, ws.nz);
  ws.velocity_down = Field(ws.nx, ws.nz);
  ws.velocity_across = Field(ws.nx, ws.nz);
  ws.lower = Column(ws.nz);
  ws.upper = Column(ws.nz);
  ws.rhs = Column(ws.nz);
  for (std::vector<float>* line : {&ws.row_sub, &ws.row_mid, &ws.row_sup, &ws.row_rhs}) {
    line->assign(static_cast<std::size_t>(ws.nx + 1), 0.0F);
  }

  // Interface rows: each column's ascending list of the rows where its rock changes.
  for (std::int32_t i = 1; i <= ws.nx; ++i) {
    for (std::int32_t l = 1; l <= ws.nz && properties.interface_rows(i, l) != 0; ++l) {
      const std::int32_t j = properties.interface_rows(i, l);
      if (on_grid(j, ws.nz)) ws.interface(i, j) = 1;
    }
  }

  // The fixed coefficients of every row a column's system uses.
  const Field& k = ws.conductivity;
  const Field& ca = ws.capacity_a;
  const Field& cb = ws.capacity_b;
  const float dt = time_step;
  const bool conserving = options.contact == ContactRule::conserving;
  for (std::int32_t i = ws.first_column; i <= ws.last_column; ++i) {
    const std::int32_t e = ws.east_of(i);
    const std::int32_t w = ws.west_of(i);
    for (std::int32_t j = 2; j <= ws.nz - 1; ++j) {
      ws.east(i, j) = conserving ? face_conductance(k, ws.interface, i, e, j) : 0.0F;
      ws.west(i, j) = conserving ? face_conductance(k, ws.interface, i, w, j) : 0.0F;
      const float h_sum = ca(i, j) * cb(i, j) + ca(i, j - 1) * cb(i, j - 1);
      if (ws.interface(i, j)) {
        // Interface row, not divided by a heat capacity:
        //   classic:    (1/dz^2 + 1/dx^2) (K(i,j-1) + K) + (H + H(i,j-1)) / 2 / dt
        //   conserving: (K(i,j-1) + K) / dz^2 + (K_e + K_w) / dx^2 + (H + H(i,j-1)) / 2 / dt
        ws.diag(i, j) =
            conserving
                ? (k(i, j - 1) + k(i, j)) / ws.dz2 + (ws.east(i, j) + ws.west(i, j)) / ws.dx2 +
                      h_sum / 2.0F / dt
                : (1.0F / ws.dz2 + 1.0F / ws.dx2) * (k(i, j - 1) + k(i, j)) + h_sum / 2.0F / dt;
      } else {
        // Standard row, divided by the node's heat capacity (by capacity_b, then capacity_a):
        //   classic:    (K 2 / H) (1/dz^2 + 1/dx^2) + 1/dt
        //   conserving: K 2 / H / dz^2 + (K_e + K_w) / H / dx^2 + 1/dt
        ws.diag(i, j) =
            conserving
                ? k(i, j) * 2.0F / cb(i, j) / ca(i, j) / ws.dz2 +
                      (ws.east(i, j) + ws.west(i, j)) / cb(i, j) / ca(i, j) / ws.dx2 + 1.0F / dt
                : (k(i, j) * 2.0F / cb(i, j) / ca(i, j)) * (1.0F / ws.dz2 + 1.0F / ws.dx2) +
                      1.0F / dt;
      }
    }
  }
}

void ColumnHeatStep::follow_flow(const Field& psi) {
  Workspace& ws = *ws_;
  // w = (psi(i+1,j) - psi(i-1,j)) / dx / 2,  u = (psi(i,j-1) - psi(i,j+1)) / 2 / dz. At an
  // insulated side the stream function continues as its mirror with the sign turned
  // (psi(0,j) = -psi(2,j)), since it is 0 on the side.
  ws.velocity_down.fill(0.0F);
  ws.velocity_across.fill(0.0F);
  for (std::int32_t j = 2; j <= ws.nz - 1; ++j) {
    for (std::int32_t i = ws.first_column; i <= ws.last_column; ++i) {
      const float east = i == ws.nx ? -psi(ws.nx - 1, j) : psi(i + 1, j);
      const float west = i == 1 ? -psi(2, j) : psi(i - 1, j);
      ws.velocity_down(i, j) = (east - west) / ws.dx / 2.0F;
      ws.velocity_across(i, j) = (psi(i, j - 1) - psi(i, j + 1)) / 2.0F / ws.dz;
    }
  }
}

bool ColumnHeatStep::advance(Field& temperature) {
  if (ws_->options.horizontal == HorizontalRule::implicit) return advance_alternating(temperature);
  Workspace& ws = *ws_;
  const Field& k = ws.conductivity;
  const Field& ca = ws.capacity_a;
  const Field& cb = ws.capacity_b;
  const Field& t0 = ws.temp_old;
  const float f = ws.fluid_capacity;
  const float dx = ws.dx;
  const float dz = ws.dz;
  const float dt = ws.time_step;
  const bool conserving = ws.options.contact == ContactRule::conserving;
  const std::int32_t last_row = ws.nz - 1;  // last interior row
  ws.temp_old = temperature;

  for (std::int32_t i = ws.first_column; i <= ws.last_column; ++i) {
    const std::int32_t e = ws.east_of(i);
    const std::int32_t wc = ws.west_of(i);
    for (std::int32_t j = 2; j <= last_row; ++j) {
      const float w = ws.velocity_down(i, j);
      const float u = ws.velocity_across(i, j);
      if (ws.interface(i, j)) {
        // Interface row:
        //   lower = -(K(i,j-1)/dz + w F/2) / dz,  upper = (w F/2 - K/dz) / dz
        //   classic:    rhs = (T0_w - T0_e) u F/2/dx
        //                     + (T0_e + T0_w) ((K_w + K_e)/2 + K(i,j-1)) / 2 / dx^2
        //                     + T0 (H + H(i,j-1)) / 2 / dt
        //   conserving: rhs = (T0_w - T0_e) u F/2/dx + (K_e T0_e + K_w T0_w) / dx^2
        //                     + T0 (H + H(i,j-1)) / 2 / dt
        const float h_sum = ca(i, j) * cb(i, j) + ca(i, j - 1) * cb(i, j - 1);
        ws.lower(j) = -(k(i, j - 1) / dz + w * f / 2.0F) / dz;
        ws.upper(j) = (w * f / 2.0F - k(i, j) / dz) / dz;
        const float transport = (t0(wc, j) - t0(e, j)) * u * f / 2.0F / dx;
        const float across = conserving
                                 ? (ws.east(i, j) * t0(e, j) + ws.west(i, j) * t0(wc, j)) / ws.dx2
                                 : (t0(e, j) + t0(wc, j)) *
                                       ((k(wc, j) + k(e, j)) / 2.0F + k(i, j - 1)) / 2.0F / ws.dx2;
        ws.rhs(j) = transport + across + t0(i, j) * h_sum / 2.0F / dt;
      } else {
        // Standard row, divided by the node's heat capacity:
        //   lower = -((K/dz + w F/2) / H) / dz,  upper = ((w F/2 - K/dz) / H) / dz
        //   classic:    rhs = ((K/H)_e T0_e + T0_w (K/H)_w) / dx^2
        //                     - ((T0/H)_e - (T0/H)_w) u F/2/dx + T0/dt
        //   conserving: rhs = (K_e T0_e + K_w T0_w) / H / dx^2 - (T0_e - T0_w) u F/2/dx / H
        //                     + T0/dt
        ws.lower(j) = -((k(i, j) / dz + w * f / 2.0F) / cb(i, j) / ca(i, j)) / dz;
        ws.upper(j) = ((w * f / 2.0F - k(i, j) / dz) / cb(i, j) / ca(i, j)) / dz;
        if (conserving) {
          ws.rhs(j) = (ws.east(i, j) * t0(e, j) + ws.west(i, j) * t0(wc, j)) / cb(i, j) / ca(i, j) /
                          ws.dx2 -
                      (t0(e, j) - t0(wc, j)) * u * f / 2.0F / dx / cb(i, j) / ca(i, j) +
                      t0(i, j) / dt;
        } else {
          ws.rhs(j) = ((k(e, j) / cb(e, j) / ca(e, j)) * t0(e, j) +
                       t0(wc, j) * (k(wc, j) / cb(wc, j) / ca(wc, j))) /
                          ws.dx2 -
                      ((t0(e, j) / cb(e, j) / ca(e, j)) - (t0(wc, j) / cb(wc, j) / ca(wc, j))) * u *
                          f / 2.0F / dx +
                      t0(i, j) / dt;
        }
      }
    }

    // The bottom value, then elimination upwards from the base and substitution downwards
    // from the surface value 0, as the classic sub-step does.
    const float bottom = ws.bottom_value(t0, i);
    Column& lower = ws.lower;
    Column& rhs = ws.rhs;
    const Column& upper = ws.upper;
    rhs(last_row) = rhs(last_row) - upper(last_row) * bottom;
    lower(last_row) = lower(last_row) / ws.diag(i, last_row);
    rhs(last_row) = rhs(last_row) / ws.diag(i, last_row);
    for (std::int32_t r = last_row; r >= 3; --r) {
      const float pivot = 1.0F / (ws.diag(i, r - 1) - upper(r - 1) * lower(r));
      lower(r - 1) = pivot * lower(r - 1);
      rhs(r - 1) = (rhs(r - 1) - upper(r - 1) * rhs(r)) * pivot;
    }
    temperature(i, 1) = 0.0F;
    for (std::int32_t r = 2; r <= last_row; ++r) {
      temperature(i, r) = rhs(r) - temperature(i, r - 1) * lower(r);
    }
    temperature(i, ws.nz) = bottom;
  }

  ws.extrapolate_sides(temperature);
  return all_finite(temperature);
}

namespace {

// A node's equation in rate form, C dT/dt = down + across, with
//   down = zl T(i,j-1) + zc T(i,j) + zu T(i,j+1)   (conduction and transport down the column)
//   across = xw T(west) + xc T(i,j) + xe T(east)   (conduction and transport along the row)
// the very terms of the column-by-column sub-step (C = 1 on a standard row, whose terms are
// divided by the node's heat capacity; the mean heat capacity of the two half cells on an
// interface row, whose terms are not).
struct NodeTerms {
  float c = 1.0F;
  float zl = 0.0F, zc = 0.0F, zu = 0.0F;
  float xw = 0.0F, xc = 0.0F, xe = 0.0F;
};

}  // namespace

// One sub-step of alternating directions (dt split into two halves tau = dt / 2):
//   C (T* - T) / tau  = down(T*) + across(T)     implicit down each column
//   C (T' - T*) / tau = down(T*) + across(T')    implicit along each row
// Each half is a tridiagonal system per column, then per row; neither direction's
// neighbours lag as they do in the classic sub-step.
bool ColumnHeatStep::advance_alternating(Field& temperature) {
  Workspace& ws = *ws_;
  const Field& k = ws.conductivity;
  const Field& ca = ws.capacity_a;
  const Field& cb = ws.capacity_b;
  const float f = ws.fluid_capacity;
  const float dx = ws.dx;
  const float dz = ws.dz;
  const float tau = ws.time_step / 2.0F;
  const bool conserving = ws.options.contact == ContactRule::conserving;
  const std::int32_t last_row = ws.nz - 1;

  auto terms = [&](std::int32_t i, std::int32_t j) {
    NodeTerms t;
    const std::int32_t e = ws.east_of(i);
    const std::int32_t wc = ws.west_of(i);
    const float w = ws.velocity_down(i, j);
    const float u = ws.velocity_across(i, j);
    const float carry = u * f / 2.0F / dx;  // transport across per unit difference
    if (ws.interface(i, j)) {
      t.c = (ca(i, j) * cb(i, j) + ca(i, j - 1) * cb(i, j - 1)) / 2.0F;
      t.zl = (k(i, j - 1) / dz + w * f / 2.0F) / dz;
      t.zu = (k(i, j) / dz - w * f / 2.0F) / dz;
      t.zc = -(k(i, j - 1) + k(i, j)) / ws.dz2;
      if (conserving) {
        t.xe = ws.east(i, j) / ws.dx2 - carry;
        t.xw = ws.west(i, j) / ws.dx2 + carry;
        t.xc = -(ws.east(i, j) + ws.west(i, j)) / ws.dx2;
      } else {
        const float g = ((k(wc, j) + k(e, j)) / 2.0F + k(i, j - 1)) / 2.0F / ws.dx2;
        t.xe = g - carry;
        t.xw = g + carry;
        t.xc = -(k(i, j - 1) + k(i, j)) / ws.dx2;
      }
    } else {
      const float h = ca(i, j) * cb(i, j);
      t.zl = (k(i, j) / dz + w * f / 2.0F) / h / dz;
      t.zu = (k(i, j) / dz - w * f / 2.0F) / h / dz;
      t.zc = -2.0F * k(i, j) / h / ws.dz2;
      if (conserving) {
        t.xe = (ws.east(i, j) / ws.dx2 - carry) / h;
        t.xw = (ws.west(i, j) / ws.dx2 + carry) / h;
        t.xc = -(ws.east(i, j) + ws.west(i, j)) / h / ws.dx2;
      } else {
        const float he = ca(e, j) * cb(e, j);
        const float hw = ca(wc, j) * cb(wc, j);
        t.xe = (k(e, j) / ws.dx2 - carry) / he;
        t.xw = (k(wc, j) / ws.dx2 + carry) / hw;
        t.xc = -2.0F * k(i, j) / h / ws.dx2;
      }
    }
    return t;
  };
  auto across = [&](const Field& t0, const NodeTerms& t, std::int32_t i, std::int32_t j) {
    return t.xw * t0(ws.west_of(i), j) + t.xc * t0(i, j) + t.xe * t0(ws.east_of(i), j);
  };
  auto down = [&](const Field& t0, const NodeTerms& t, std::int32_t i, std::int32_t j) {
    return t.zl * t0(i, j - 1) + t.zc * t0(i, j) + t.zu * t0(i, j + 1);
  };

  // 1. Down each column, the terms across from the start of the sub-step. The bottom value
  //    as in the classic sub-step: the base temperature under a raised zone, else one row's
  //    initial gradient warmer than row nz - 1 was.
  ws.temp_old = temperature;
  const Field& t0 = ws.temp_old;
  Column& diag = ws.lower;   // the diagonal as elimination leaves it
  Column& above = ws.upper;  // each row's coefficient of T(i, j + 1)
  Column& rhs = ws.rhs;
  for (std::int32_t i = ws.first_column; i <= ws.last_column; ++i) {
    const float bottom = ws.bottom_value(t0, i);
    // Rows 2..nz-1: (C/tau - zc) T_j - zl T_{j-1} - zu T_{j+1} = C/tau T0_j + across(T0).
    float previous_upper = 0.0F;
    for (std::int32_t j = 2; j <= last_row; ++j) {
      const NodeTerms t = terms(i, j);
      float b = t.c / tau - t.zc;
      float r = t.c / tau * t0(i, j) + across(t0, t, i, j);
      if (j == last_row) r += t.zu * bottom;
      if (j > 2) {
        const float factor = -t.zl / diag(j - 1);
        b -= factor * previous_upper;
        r -= factor * rhs(j - 1);
      }
      diag(j) = b;
      rhs(j) = r;
      above(j) = -t.zu;
      previous_upper = -t.zu;
    }
    temperature(i, ws.nz) = bottom;
    temperature(i, 1) = 0.0F;
    temperature(i, last_row) = rhs(last_row) / diag(last_row);
    for (std::int32_t j = last_row - 1; j >= 2; --j) {
      temperature(i, j) = (rhs(j) - above(j) * temperature(i, j + 1)) / diag(j);
    }
  }
  ws.extrapolate_sides(temperature);

  // 2. Along each row, the terms down from the first half. Classic sides keep the edge
  //    columns of the first half as known values and are extrapolated again afterwards;
  //    insulated sides solve them with their mirrored neighbour.
  ws.temp_old = temperature;
  const Field& half = ws.temp_old;
  std::vector<float>& sub = ws.row_sub;
  std::vector<float>& mid = ws.row_mid;
  std::vector<float>& sup = ws.row_sup;
  std::vector<float>& right = ws.row_rhs;
  const std::int32_t first = ws.first_column;
  const std::int32_t last = ws.last_column;
  for (std::int32_t j = 2; j <= last_row; ++j) {
    for (std::int32_t i = first; i <= last; ++i) {
      const NodeTerms t = terms(i, j);
      const auto n = static_cast<std::size_t>(i);
      mid[n] = t.c / tau - t.xc;
      right[n] = t.c / tau * half(i, j) + down(half, t, i, j);
      sub[n] = 0.0F;
      sup[n] = 0.0F;
      const std::int32_t w = ws.west_of(i);
      const std::int32_t e = ws.east_of(i);
      // A neighbour inside the rows' unknowns enters the system; one outside is known.
      auto place = [&](std::int32_t neighbour, float coefficient) {
        if (neighbour < first || neighbour > last) {
          right[n] += coefficient * half(neighbour, j);
        } else if (neighbour < i) {
          sub[n] -= coefficient;
        } else {
          sup[n] -= coefficient;
        }
      };
      place(w, t.xw);
      place(e, t.xe);
    }
    // Elimination from the first column, substitution back from the last.
    for (std::int32_t i = first + 1; i <= last; ++i) {
      const auto n = static_cast<std::size_t>(i);
      const float factor = sub[n] / mid[n - 1];
      mid[n] -= factor * sup[n - 1];
      right[n] -= factor * right[n - 1];
    }
    temperature(last, j) =
        right[static_cast<std::size_t>(last)] / mid[static_cast<std::size_t>(last)];
    for (std::int32_t i = last - 1; i >= first; --i) {
      const auto n = static_cast<std::size_t>(i);
      temperature(i, j) = (right[n] - sup[n] * temperature(i + 1, j)) / mid[n];
    }
  }
  ws.extrapolate_sides(temperature);
  return all_finite(temperature);
}

}  // namespace kaldor
