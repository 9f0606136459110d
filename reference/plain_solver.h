// A plain, line-by-line version of the flow solve and the interval integration, with
// no hoisting and no reordering: every column goes through its own tridiagonal solve and
// every coefficient is formed in full at every sub-step. The library's versions must agree
// with it bit for bit.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/model_state.h"
#include "model/physical_constants.h"

namespace kaldor::reference {

// Chooses how the open-top update in solve_flow combines a top-row node's two row neighbours: Sum
// adds psi(i+1,1) and psi(i-1,1), and Difference subtracts the west one from the east one.
enum class TopRow { Sum, Difference };

inline void difference_across(const Field& a, Field& r, float h) {
  for (std::int32_t i = 2; i <= 30; ++i) {
    for (std::int32_t j = 2; j <= 30; ++j) {
      r(i, j) = (a(i + 1, j) - a(i - 1, j)) / h / 2.0F;
    }
  }
}

// Takes the centred difference down a column as row j-1 minus row j+1. Row 31 is the bottom handed
// to solve_tridiagonal, so this is positive when a grows upward. It divides by 2 before h, the
// reverse of difference_across.
inline void difference_upward(const Field& a, Field& r, float h) {
  for (std::int32_t j = 2; j <= 30; ++j) {
    for (std::int32_t i = 2; i <= 30; ++i) {
      r(i, j) = (a(i, j - 1) - a(i, j + 1)) / 2.0F / h;
    }
  }
}

// top = Difference gives the top-row rule with the two row neighbours subtracted.
inline std::int32_t solve_flow(Field& stream_function, const Field& temperature, float permeability,
                               float viscosity, float dx, float dz, bool open_top,
                               TopRow top = TopRow::Sum) {
  // With zero permeability the stream function is left as it is and 0 sweeps are reported.
  if (permeability == 0.0F) {
    return 0;
  }
  // This is successive over-relaxation: each node becomes omega times its Gauss-Seidel value plus
  // (1 - omega) times its old value. With dx = dz, beta2 is 1 and d is 4, so a node becomes 0.4
  // times (its four neighbours minus source times dx squared) minus 0.6 times itself.
  const float omega = 1.6F;
  const float beta2 = (dx / dz) * (dx / dz);
  const float d = (beta2 + 1.0F) * 2.0F;
  Field temp_gradient_x;
  reference::difference_across(temperature, temp_gradient_x, dx);
  // The sweeps work on a copy, and stream_function is assigned only once they stop, whether by
  // convergence or after 200 sweeps.
  Field psi = stream_function;
  Field flow_source;
  for (std::int32_t i = 2; i <= 30; ++i) {
    for (std::int32_t j = 2; j <= 30; ++j) {
      flow_source(i, j) =
          -(temp_gradient_x(i, j) * (permeability * GRAVITY * BUOYANCY_COEFF / viscosity));
    }
  }
  for (std::int32_t sweep = 1; sweep <= 200; ++sweep) {
    float largest_change = 0.0F;
    // Rows are swept from 30 up to 2, and columns from 2 to 30 within each row. Each update reads
    // neighbours already updated in this sweep, so this order changes the numbers.
    for (std::int32_t j = 30; j >= 2; --j) {
      for (std::int32_t i = 2; i <= 30; ++i) {
        const float updated =
            (psi(i - 1, j) + psi(i + 1, j) + beta2 * (psi(i, j - 1) + psi(i, j + 1)) -
             flow_source(i, j) * dx * dx) *
                omega / d +
            (1.0F - omega) * psi(i, j);
        // (2, 30) is the first node of every sweep, so its change sets largest_change outright;
        // after it, only a larger change replaces the value.
        if (i == 2 && j == 30) {
          largest_change = std::fabs(updated - psi(i, j));
        } else if (std::fabs(psi(i, j) - updated) > largest_change) {
          largest_change = std::fabs(psi(i, j) - updated);
        }
        psi(i, j) = updated;
      }
    }
    // With an open top, row 1 is relaxed after the interior, from its row neighbours and the node
    // below; its changes also count toward convergence. For dx = dz the new value is omega *
    // (neighbours + psi(i,2)) / 4 plus (1 - omega) times the old value.
    if (open_top) {
      for (std::int32_t i = 2; i <= 30; ++i) {
        const float neighbours =
            top == TopRow::Sum ? psi(i + 1, 1) + psi(i - 1, 1) : psi(i + 1, 1) - psi(i - 1, 1);
        const float updated = omega * (neighbours / (dx * dx) + psi(i, 2) / (dz * dz)) /
                                  (1.0F / (dx * dx) + 1.0F / (dz * dz)) / 2.0F +
                              (1.0F - omega) * psi(i, 1);
        if (std::fabs(psi(i, 1) - updated) > largest_change) {
          largest_change = std::fabs(psi(i, 1) - updated);
        }
        psi(i, 1) = updated;
      }
    }
    // A sweep whose largest change is at most 1e-5 ends the solve and returns its number.
    // Otherwise the loop gives up after 200 sweeps, keeping the last iterate.
    if (largest_change <= 0.00001F) {
      stream_function = psi;
      return sweep;
    }
  }
  stream_function = psi;
  return 200;
}

using Column = Array1<float, 31>;

// Solves rows 2..30 with row 1 held at 0 and row 31 at bottom, eliminating from the bottom up and
// then substituting from the top down. Row k means lower(k) x(k-1) + diag(k) x(k) + upper(k)
// x(k+1) = rhs(k). lower and rhs are overwritten; diag and upper are only read.
inline void solve_tridiagonal(Column& lower, const Column& diag, const Column& upper, Column& rhs,
                              Column& solution, float bottom) {
  solution(1) = 0.0F;
  solution(31) = bottom;
  // The known bottom value moves to the right side, and row 30 is scaled so that x(30) = rhs(30) -
  // lower(30) x(29).
  rhs(30) = rhs(30) - upper(30) * bottom;
  lower(30) = lower(30) / diag(30);
  rhs(30) = rhs(30) / diag(30);
  // Each step folds the reduced row below into row k-1, leaving x(k-1) = rhs(k-1) - lower(k-1)
  // x(k-2); r is the reciprocal of the reduced diagonal.
  for (std::int32_t k = 30; k >= 3; --k) {
    const float r = 1.0F / (diag(k - 1) - upper(k - 1) * lower(k));
    lower(k - 1) = r * lower(k - 1);
    rhs(k - 1) = (rhs(k - 1) - upper(k - 1) * rhs(k)) * r;
  }
  // Substitution starts from x(1) = 0, so each row follows from the one above it.
  for (std::int32_t k = 2; k <= 30; ++k) {
    solution(k) = rhs(k) - solution(k - 1) * lower(k);
  }
}

// The harmonic mean of two conductivities (the conductance of two half-cells in series).
inline float harmonic(float p, float q) {
  // Equal values come back unchanged, so a uniform rock keeps its own conductivity without
  // rounding. A zero sum returns 0 instead of being divided by. For example, p = 1 and q = 3 give
  // 2 * 3 / 4 = 1.5.
  if (p == q) return p;
  if (p + q == 0.0F) return 0.0F;
  return 2.0F * p * q / (p + q);
}

// Whether row j of column i is in the column's list of rows where the rock changes.
inline bool interface_row(const NodeProperties& p, std::int32_t i, std::int32_t j) {
  // The list is read until its first 0 entry or its 31st entry, so any rows after a 0 are ignored.
  for (std::int32_t l = 1; l <= 31 && p.interface_rows(i, l) != 0; ++l) {
    if (p.interface_rows(i, l) == j) return true;
  }
  return false;
}

// Conserving rule: the conductance of the face between columns a and b in row j, the mean of
// the harmonic means of its upper half (the rock above for an interface row) and its lower
// half.
inline float face(const NodeProperties& p, std::int32_t a, std::int32_t b, std::int32_t j) {
  const Field& kk = p.conductivity;
  // Away from interfaces both halves use row j, so the face is just harmonic(kk(a,j), kk(b,j)).
  // When row j is an interface of a column, that column's upper half takes the conductivity of row
  // j-1.
  const float upper_a = interface_row(p, a, j) ? kk(a, j - 1) : kk(a, j);
  const float upper_b = interface_row(p, b, j) ? kk(b, j - 1) : kk(b, j);
  return (harmonic(upper_a, upper_b) + harmonic(kk(a, j), kk(b, j))) / 2.0F;
}

// One interval of a model with a conserving contact rule or insulated sides: every
// coefficient formed in full for every node at every sub-step. Insulated sides solve the edge
// columns too, with the outer neighbour mirrored (temperature even, stream function odd).
inline void advance_interval_with_options(ModelState& m) {
  const float dx = m.section.dx;
  const float dz = m.section.dz;
  const float dt = m.run.time_step;
  const float f = m.fluid.fluid_capacity_a * m.fluid.fluid_capacity_b;
  const NodeProperties& p = m.properties;
  const Field& kk = p.conductivity;
  const Field& ca = p.capacity_a;
  const Field& cb = p.capacity_b;
  const bool conserving = m.options.contact == ContactRule::conserving;
  const bool insulated = m.options.sides == SideRule::insulated;
  // Insulated sides widen the solved columns to 1..31; otherwise columns 1 and 31 are extrapolated
  // after each sub-step.
  const std::int32_t first = insulated ? 1 : 2;
  const std::int32_t last = insulated ? 31 : 30;
  Field t0;
  Column lower;
  Column diag;
  Column upper;
  Column rhs;
  Column solution;
  for (std::int32_t k = 1; k <= m.run.substep_count; ++k) {
    // The flow is solved again on sub-steps 3, 6, 9 and so on: k / 3.0, truncated and tripled,
    // equals k only for multiples of 3 (k = 4 gives 3). The solve writes the field that psi refers
    // to, so later sub-steps see the new flow.
    if (k == 3 * static_cast<std::int32_t>(k / 3.0) && m.section.permeability != 0.0F) {
      reference::solve_flow(m.fields.stream_function, m.fields.temperature, m.section.permeability,
                            m.fluid.viscosity, dx, dz, m.section.open_top);
    }
    const Field& psi = m.fields.stream_function;
    // t0 is the temperature at the start of the sub-step, and every neighbour term reads it.
    // Columns already solved in this sub-step therefore do not feed the ones after them.
    t0 = m.fields.temperature;
    for (std::int32_t i = first; i <= last; ++i) {
      // At an edge the outer neighbour is the column inside it: column 31 uses 30 and column 1
      // uses 2. The stream function read there changes sign, while temperature and conductivity do
      // not. Interior columns use their plain neighbours with sign 1.
      const std::int32_t e = i == 31 ? 30 : i + 1;
      const std::int32_t wc = i == 1 ? 2 : i - 1;
      const float psi_sign_e = i == 31 ? -1.0F : 1.0F;
      const float psi_sign_w = i == 1 ? -1.0F : 1.0F;
      for (std::int32_t j = 2; j <= 30; ++j) {
        // w and u are centred differences of the stream function, across and down, formed afresh
        // at each node. w enters the vertical coefficients, and u enters the horizontal advection
        // term on the right side.
        const float w = (psi_sign_e * psi(e, j) - psi_sign_w * psi(wc, j)) / dx / 2.0F;
        const float u = (psi(i, j - 1) - psi(i, j + 1)) / 2.0F / dz;
        const float ke = face(p, i, e, j);
        const float kw = face(p, i, wc, j);
        // Interface rows use the conductivities of this row and the row above, with the mean heat
        // capacity of the two rows, (h + h_up) / 2, and are not divided by capacity. Other rows
        // are divided through by ca * cb.
        if (interface_row(p, i, j)) {
          const float h = ca(i, j) * cb(i, j);
          const float h_up = ca(i, j - 1) * cb(i, j - 1);
          lower(j) = -(kk(i, j - 1) / dz + w * f / 2.0F) / dz;
          upper(j) = (w * f / 2.0F - kk(i, j) / dz) / dz;
          // The conserving rule puts the face conductances ke and kw into the diagonal and uses
          // them to weight the old neighbour temperatures. The classic rule scales (1/dz² + 1/dx²)
          // by the vertical conductivity sum and weights the neighbours by averaged
          // conductivities.
          if (conserving) {
            diag(j) = (kk(i, j - 1) + kk(i, j)) / (dz * dz) + (ke + kw) / (dx * dx) +
                      (h + h_up) / 2.0F / dt;
            rhs(j) = (t0(wc, j) - t0(e, j)) * u * f / 2.0F / dx +
                     (ke * t0(e, j) + kw * t0(wc, j)) / (dx * dx) +
                     t0(i, j) * (h + h_up) / 2.0F / dt;
          } else {
            diag(j) = (1.0F / (dz * dz) + 1.0F / (dx * dx)) * (kk(i, j - 1) + kk(i, j)) +
                      (h + h_up) / 2.0F / dt;
            rhs(j) = (t0(wc, j) - t0(e, j)) * u * f / 2.0F / dx +
                     (t0(e, j) + t0(wc, j)) * ((kk(wc, j) + kk(e, j)) / 2.0F + kk(i, j - 1)) /
                         2.0F / (dx * dx) +
                     t0(i, j) * (h + h_up) / 2.0F / dt;
          }
        } else {
          lower(j) = -((kk(i, j) / dz + w * f / 2.0F) / cb(i, j) / ca(i, j)) / dz;
          upper(j) = ((w * f / 2.0F - kk(i, j) / dz) / cb(i, j) / ca(i, j)) / dz;
          if (conserving) {
            diag(j) = kk(i, j) * 2.0F / cb(i, j) / ca(i, j) / (dz * dz) +
                      (ke + kw) / cb(i, j) / ca(i, j) / (dx * dx) + 1.0F / dt;
            rhs(j) = (ke * t0(e, j) + kw * t0(wc, j)) / cb(i, j) / ca(i, j) / (dx * dx) -
                     (t0(e, j) - t0(wc, j)) * u * f / 2.0F / dx / cb(i, j) / ca(i, j) +
                     t0(i, j) / dt;
          } else {
            diag(j) =
                (kk(i, j) * 2.0F / cb(i, j) / ca(i, j)) * (1.0F / (dz * dz) + 1.0F / (dx * dx)) +
                1.0F / dt;
            rhs(j) = ((kk(e, j) / cb(e, j) / ca(e, j)) * t0(e, j) +
                      t0(wc, j) * (kk(wc, j) / cb(wc, j) / ca(wc, j))) /
                         (dx * dx) -
                     ((t0(e, j) / cb(e, j) / ca(e, j)) - (t0(wc, j) / cb(wc, j) / ca(wc, j))) * u *
                         f / 2.0F / dx +
                     t0(i, j) / dt;
          }
        }
      }
      // The bottom row is the fixed value handed to the solver. For a raised zone it is the base
      // temperature itself; otherwise it is the node above at the sub-step start plus
      // base_temperature / 30, so a base of 300 adds 10.
      if (m.anomaly.anomaly_kind == AnomalyKind::raised_zone) {
        m.fields.temperature(i, 31) = m.section.base_temperature;
      } else {
        m.fields.temperature(i, 31) = t0(i, 30) + m.section.base_temperature / 30.0F;
      }
      // The solution overwrites the whole column, so row 1 becomes 0 and row 31 becomes the bottom
      // value.
      reference::solve_tridiagonal(lower, diag, upper, rhs, solution, m.fields.temperature(i, 31));
      for (std::int32_t j = 1; j <= 31; ++j) {
        m.fields.temperature(i, j) = solution(j);
      }
    }
    // Without insulated sides the edge columns are not solved but extrapolated linearly from the
    // two columns inside, for rows 2..31. For example, T(2) = 10 and T(3) = 12 give T(1) = 8.
    if (!insulated) {
      for (std::int32_t j = 2; j <= 31; ++j) {
        m.fields.temperature(1, j) = m.fields.temperature(2, j) * 2.0F - m.fields.temperature(3, j);
        m.fields.temperature(31, j) =
            m.fields.temperature(30, j) * 2.0F - m.fields.temperature(29, j);
      }
    }
    // Each sub-step's sample goes to column sample_count + k of the record. sample_count advances
    // by the sub-step count once the whole interval is done.
    if (m.survey.record_history) {
      for (std::int32_t q = 1; q <= m.survey.survey_count; ++q) {
        m.survey.survey_record(q, m.survey.sample_count + k) =
            m.fields.temperature(m.survey.survey_column(q), m.survey.survey_row(q));
      }
    }
  }
  if (m.survey.record_history) {
    m.survey.sample_count = m.survey.sample_count + m.run.substep_count;
  }
}

inline std::int32_t advance_interval(ModelState& m) {
  // Only the classic contact and side rules take this path; every other combination goes to
  // advance_interval_with_options. Both paths return 0.
  if (!(m.options.contact == ContactRule::classic && m.options.sides == SideRule::classic)) {
    advance_interval_with_options(m);
    return 0;
  }
  const float dx = m.section.dx;
  const float dz = m.section.dz;
  const float dt = m.run.time_step;
  const float f = m.fluid.fluid_capacity_a * m.fluid.fluid_capacity_b;
  const Field& kk = m.properties.conductivity;
  const Field& ca = m.properties.capacity_a;
  const Field& cb = m.properties.capacity_b;
  Field w;
  Field u;
  Field t0;
  Column lower;
  Column diag;
  Column upper;
  Column rhs;
  Column solution;
  // w and u are formed before the first sub-step and again after each flow solve, the only times
  // the stream function changes. They use the same operations and division order as the per-node
  // forms in advance_interval_with_options.
  reference::difference_across(m.fields.stream_function, w, dx);
  reference::difference_upward(m.fields.stream_function, u, dz);
  for (std::int32_t k = 1; k <= m.run.substep_count; ++k) {
    if (k == 3 * static_cast<std::int32_t>(k / 3.0) && m.section.permeability != 0.0F) {
      reference::solve_flow(m.fields.stream_function, m.fields.temperature, m.section.permeability,
                            m.fluid.viscosity, dx, dz, m.section.open_top);
      reference::difference_across(m.fields.stream_function, w, dx);
      reference::difference_upward(m.fields.stream_function, u, dz);
    }
    t0 = m.fields.temperature;
    for (std::int32_t i = 2; i <= 30; ++i) {
      // l walks the column's interface list in step with j and advances only on a match, so an
      // interface is found only when the list gives its rows in increasing order.
      std::int32_t l = 1;
      for (std::int32_t j = 1; j <= 31; ++j) {
        if (m.properties.interface_rows(i, l) == j) {
          const float h = ca(i, j) * cb(i, j);
          const float h_up = ca(i, j - 1) * cb(i, j - 1);
          lower(j) = -(kk(i, j - 1) / dz + w(i, j) * f / 2.0F) / dz;
          diag(j) = (1.0F / (dz * dz) + 1.0F / (dx * dx)) * (kk(i, j - 1) + kk(i, j)) +
                    (h + h_up) / 2.0F / dt;
          upper(j) = (w(i, j) * f / 2.0F - kk(i, j) / dz) / dz;
          rhs(j) = (t0(i - 1, j) - t0(i + 1, j)) * u(i, j) * f / 2.0F / dx +
                   (t0(i + 1, j) + t0(i - 1, j)) *
                       ((kk(i - 1, j) + kk(i + 1, j)) / 2.0F + kk(i, j - 1)) / 2.0F / (dx * dx) +
                   t0(i, j) * (h + h_up) / 2.0F / dt;
          l = l + 1;
        } else if (j >= 2 && j <= 30) {
          lower(j) = -((kk(i, j) / dz + w(i, j) * f / 2.0F) / cb(i, j) / ca(i, j)) / dz;
          diag(j) =
              (kk(i, j) * 2.0F / cb(i, j) / ca(i, j)) * (1.0F / (dz * dz) + 1.0F / (dx * dx)) +
              1.0F / dt;
          upper(j) = ((w(i, j) * f / 2.0F - kk(i, j) / dz) / cb(i, j) / ca(i, j)) / dz;
          rhs(j) = ((kk(i + 1, j) / cb(i + 1, j) / ca(i + 1, j)) * t0(i + 1, j) +
                    t0(i - 1, j) * (kk(i - 1, j) / cb(i - 1, j) / ca(i - 1, j))) /
                       (dx * dx) -
                   ((t0(i + 1, j) / cb(i + 1, j) / ca(i + 1, j)) -
                    (t0(i - 1, j) / cb(i - 1, j) / ca(i - 1, j))) *
                       u(i, j) * f / 2.0F / dx +
                   t0(i, j) / dt;
        }
      }
      if (m.anomaly.anomaly_kind == AnomalyKind::raised_zone) {
        m.fields.temperature(i, 31) = m.section.base_temperature;
      } else {
        m.fields.temperature(i, 31) = t0(i, 30) + m.section.base_temperature / 30.0F;
      }
      reference::solve_tridiagonal(lower, diag, upper, rhs, solution, m.fields.temperature(i, 31));
      for (std::int32_t j = 1; j <= 31; ++j) {
        m.fields.temperature(i, j) = solution(j);
      }
    }
    // The edge columns are extrapolated from the two columns inside them, as in the unsolved-sides
    // case of advance_interval_with_options.
    for (std::int32_t j = 2; j <= 31; ++j) {
      m.fields.temperature(1, j) = m.fields.temperature(2, j) * 2.0F - m.fields.temperature(3, j);
      m.fields.temperature(31, j) =
          m.fields.temperature(30, j) * 2.0F - m.fields.temperature(29, j);
    }
    if (m.survey.record_history) {
      for (std::int32_t p = 1; p <= m.survey.survey_count; ++p) {
        m.survey.survey_record(p, m.survey.sample_count + k) =
            m.fields.temperature(m.survey.survey_column(p), m.survey.survey_row(p));
      }
    }
  }
  if (m.survey.record_history) {
    m.survey.sample_count = m.survey.sample_count + m.run.substep_count;
  }
  return 0;
}

}  // namespace kaldor::reference
