// How the design of a study may change in its folder: grown by rows appended at the end (every
// earlier row as it was), or, for a repair, with other substeps and intervals cells in the rows
// the repair runs again. Cells are compared as the runs table holds them (blanks at either end
// dropped).
#pragma once

#include <string>
#include <vector>

#include "sweep/design_table.h"

namespace kaldor {

// "" when `now` is `before` with one or more rows appended; else what differs (the columns,
// the first row that changed and how, or that rows were removed).
std::string growth_fault(const DesignTable& before, const DesignTable& now);

// "" when `now` differs from `before` at most in the substeps and intervals cells of the rows
// `rerun` marks (one flag per sample of before); else the first difference a repair may not
// make.
std::string repair_fault(const DesignTable& before, const DesignTable& now,
                         const std::vector<bool>& rerun);

}  // namespace kaldor
