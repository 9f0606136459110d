// One column's tridiagonal system, eliminated upwards from the base and substituted
// downwards from the surface.
#include <cstdint>

#include "solver/advance_interval.h"

namespace kaldor {

void solve_tridiagonal(Column& coef_lower, const Column& coef_diag, const Column& coef_upper,
                       Column& coef_rhs, Column& column_solution, float bottom_value) {
  constexpr std::int32_t LAST = GRID_NODES - 1;

  // 1. The two fixed ends: 0 at the surface, the bottom value at the base.
  column_solution(1) = 0.0F;
  column_solution(GRID_NODES) = bottom_value;

  // 2. Row 30 takes the known base value to its right-hand side and is normalised.
  coef_rhs(LAST) = coef_rhs(LAST) - coef_upper(LAST) * bottom_value;
  coef_lower(LAST) = coef_lower(LAST) / coef_diag(LAST);
  coef_rhs(LAST) = coef_rhs(LAST) / coef_diag(LAST);

  // 3. Elimination upwards: with r = 1 / (diag(k-1) - upper(k-1) lower(k)),
  //    lower(k-1) = r lower(k-1) and rhs(k-1) = (rhs(k-1) - upper(k-1) rhs(k)) r,
  //    after which row k reads T(k) + lower(k) T(k-1) = rhs(k).
  for (std::int32_t k = LAST; k >= 3; --k) {
    const float r = 1.0F / (coef_diag(k - 1) - coef_upper(k - 1) * coef_lower(k));
    coef_lower(k - 1) = r * coef_lower(k - 1);
    coef_rhs(k - 1) = (coef_rhs(k - 1) - coef_upper(k - 1) * coef_rhs(k)) * r;
  }

  // 4. Substitution downwards from the surface: T(k) = rhs(k) - T(k-1) lower(k).
  for (std::int32_t k = 2; k <= LAST; ++k) {
    column_solution(k) = coef_rhs(k) - column_solution(k - 1) * coef_lower(k);
  }
}

}  // namespace kaldor
