// Centred differences of a field at the interior nodes (2..30 both ways); the edge entries
// of the result are left as they were.
#pragma once

#include "core/grid.h"

namespace kaldor {

// R(i, j) = (A(i + 1, j) - A(i - 1, j)) / h / 2: the difference across the section.
void difference_across(const Field& source, Field& result, float h);

// R(i, j) = (A(i, j - 1) - A(i, j + 1)) / 2 / h: the difference upwards (row j - 1 lies
// above row j).
void difference_upward(const Field& source, Field& result, float h);

}  // namespace kaldor
