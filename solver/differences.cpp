// Centred differences of a field at the interior nodes, used for the temperature gradient
// that drives the flow and for the two fluid velocities.
#include "solver/differences.h"

#include <cstdint>

#include "solver/vector_width.h"

namespace kaldor {

// Along each row, where the nodes lie next to each other in memory; every node is
// computed on its own, so the order does not change a result.
SOLVER_WIDE_VECTORS void difference_across(const Field& source, Field& result, float h) {
  const std::int32_t nx = source.nx();
  const std::int32_t nz = source.nz();
  for (std::int32_t j = 2; j <= nz - 1; ++j) {
    for (std::int32_t i = 2; i <= nx - 1; ++i) {
      result(i, j) = (source(i + 1, j) - source(i - 1, j)) / h / 2.0F;
    }
  }
}

SOLVER_WIDE_VECTORS void difference_upward(const Field& source, Field& result, float h) {
  const std::int32_t nx = source.nx();
  const std::int32_t nz = source.nz();
  for (std::int32_t j = 2; j <= nz - 1; ++j) {
    for (std::int32_t i = 2; i <= nx - 1; ++i) {
      result(i, j) = (source(i, j - 1) - source(i, j + 1)) / 2.0F / h;
    }
  }
}

}  // namespace kaldor
