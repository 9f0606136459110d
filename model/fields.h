// The fields of the model on its grid: the temperature and the stream function that a run
// advances, and the rock properties of every node that it reads.
#pragma once

#include "core/grid.h"

namespace kaldor {

struct Fields {
  Field temperature;      // degrees C
  Field stream_function;  // cm^2/s
};

struct NodeProperties {
  Field conductivity;  // cal/(cm s C)
  // The two factors whose product is the node's heat capacity per volume.
  Field capacity_a;
  Field capacity_b;
  // (i, l): the l-th row of column i at which a property changes from the row above, in
  // ascending order; 0 after the last.
  IndexField interface_rows;
};

}  // namespace kaldor
