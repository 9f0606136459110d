/*
 * Finds a quantity by name: first in the summary table, then the field table, then the two single
 * quantities. The first match wins; an unknown name gives nullptr.
 */
#include "model/quantities.h"

namespace kaldor {

const Quantity* find_quantity(std::string_view name) {
  for (const auto* table : {kSummaryQuantities.data(), kFieldQuantities.data()}) {
    // The count is picked by which table's data pointer is being searched.
    const std::size_t count =
        table == kSummaryQuantities.data() ? kSummaryQuantities.size() : kFieldQuantities.size();
    for (std::size_t n = 0; n < count; ++n) {
      if (table[n].name == name) return &table[n];
    }
  }
  for (const Quantity* q : {&kSurfaceHeatFlow, &kSurveyTemperature}) {
    if (q->name == name) return q;
  }
  return nullptr;
}

}  // namespace kaldor
