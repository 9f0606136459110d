/*
 * Checks a design re-read for a study against the design the study ran. Two cases are allowed:
 * growth, where rows are appended, and repair, where only the substeps and intervals cells of
 * rerun rows change. Both checks compare the column lists first, then walk the rows of `before`,
 * comparing cells with blanks trimmed through first_changed_column. Each check returns the first
 * disallowed difference as a message ending in the rule that was broken, or an empty string when
 * the change is allowed.
 */
#include "sweep/design_change.h"

#include <cstddef>

namespace kaldor {

namespace {

// Drops blanks and tabs at both ends; a cell of blanks only gives "", so "" and "  " compare
// equal.
std::string trimmed(const std::string& cell) {
  const std::size_t first = cell.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

std::string column_list(const DesignTable& design) {
  std::string text;
  // Names joined by ", ", e.g. "years, permeability".
  for (const std::string& column : design.columns) text += (text.empty() ? "" : ", ") + column;
  return text;
}

// "" when both have the same columns in the same order.
std::string columns_fault(const DesignTable& before, const DesignTable& now) {
  if (before.columns == now.columns) return {};
  return "the study's design has the columns " + column_list(before) + ", " + now.source + " has " +
         column_list(now);
}

// The first column whose cells differ in row s of both designs, or the number of columns.
std::size_t first_changed_column(const DesignTable& before, const DesignTable& now, std::size_t s,
                                 std::size_t from = 0) {
  // Assumes equal column lists (columns_fault is checked first) and that row s exists in both
  // designs, so every fields[c] is in range.
  std::size_t c = from;
  while (c < before.columns.size() &&
         trimmed(before.rows[s].fields[c]) == trimmed(now.rows[s].fields[c])) {
    ++c;
  }
  return c;
}

std::string change_text(const DesignTable& before, const DesignTable& now, std::size_t s,
                        std::size_t c) {
  return "sample " + std::to_string(s) + " (line " + std::to_string(now.rows[s].line) + " of " +
         now.source + ") has " + now.columns[c] + " \"" + trimmed(now.rows[s].fields[c]) +
         "\" where the study ran \"" + trimmed(before.rows[s].fields[c]) + "\"";
}

}  // namespace

std::string growth_fault(const DesignTable& before, const DesignTable& now) {
  constexpr const char* kAllowed = "; a study grows only by rows appended at the end of its design";
  // Columns come first, because every later per-cell comparison indexes both rows by the same
  // column number.
  if (std::string fault = columns_fault(before, now); !fault.empty()) return fault + kAllowed;
  if (now.sample_count() < before.sample_count()) {
    return "rows were removed: the study has " + std::to_string(before.sample_count()) +
           " samples, " + now.source + " " + std::to_string(now.sample_count()) + kAllowed;
  }
  // Only the rows `before` has are compared; appended rows are not looked at here.
  for (std::size_t s = 0; s < before.sample_count(); ++s) {
    const std::size_t c = first_changed_column(before, now, s);
    if (c < before.columns.size()) return change_text(before, now, s, c) + kAllowed;
  }
  // Same row count and no changed cell means nothing was appended, so this is not growth; the
  // message sends the user to the study's own design file.
  if (now.sample_count() == before.sample_count()) {
    return "its text differs from the study's design, but no cell does (blanks, quotes or line "
           "ends); run the study's own design (study_design.csv in its folder)";
  }
  return {};
}

std::string repair_fault(const DesignTable& before, const DesignTable& now,
                         const std::vector<bool>& rerun) {
  constexpr const char* kAllowed =
      "; a repair may change only the substeps and intervals cells of the rows it runs again";
  if (std::string fault = columns_fault(before, now); !fault.empty()) return fault + kAllowed;
  // A repair needs equal counts, so `rerun` (one flag per sample of before) covers every row that
  // is compared.
  if (now.sample_count() != before.sample_count()) {
    return "the study has " + std::to_string(before.sample_count()) + " samples, " + now.source +
           " " + std::to_string(now.sample_count()) +
           "; a repair keeps the study's rows (grow the study by a run without --rerun)";
  }
  for (std::size_t s = 0; s < before.sample_count(); ++s) {
    // Visits every changed column of row s in turn, resuming just past the last one. If columns 2
    // and 5 differ, c takes the values 2, then 5, then columns.size().
    for (std::size_t c = first_changed_column(before, now, s); c < before.columns.size();
         c = first_changed_column(before, now, s, c + 1)) {
      const bool counts =
          now.kinds[c] == DesignColumn::kSubsteps || now.kinds[c] == DesignColumn::kIntervals;
      // In a row that is not rerun, any change is refused. In a rerun row, only a change outside
      // substeps or intervals is refused.
      if (!rerun[s]) {
        return change_text(before, now, s, c) + ", but the repair does not run it again" + kAllowed;
      }
      if (!counts) return change_text(before, now, s, c) + kAllowed;
    }
  }
  return {};
}

}  // namespace kaldor
