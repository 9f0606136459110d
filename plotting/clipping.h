// Cutting vectors at the edge of the drawable area.
#pragma once

#include "plotting/page_record.h"

namespace kaldor {

enum class ClipResult { inside, clipped, outside };

// Cuts the vector to the rectangle 0 <= x <= width, 0 <= y <= height (edges inside).
// Returns inside (unchanged), clipped (the part inside is left in vector) or outside
// (also for a vector with a non-finite end).
ClipResult clip_to_area(Stroke& vector, float width, float height);

}  // namespace kaldor
