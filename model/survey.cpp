/*
 * Finds the grid node nearest a survey point typed in km and checks the point. survey_point_fault
 * first tests the position against the section's width and depth, then tests the node from
 * survey_node against the grid.
 */
#include "model/survey.h"

#include "core/text_lines.h"
#include "core/units.h"
#include "core/whole_numbers.h"

namespace kaldor {

GridNode survey_node(float x_km, float z_km, const Section& section) {
  // Nodes count from 1: x 2 km with dx 50000 cm gives 2 / 50000 x 100000 = 4, so column 5.
  return {1 + nearest_index(x_km / section.dx * CM_PER_KM),
          1 + nearest_index(z_km / section.dz * CM_PER_KM)};
}

std::string survey_point_fault(float x_km, float z_km, float width_km, float depth_km,
                               const Section& section) {
  // The position first (in km as the file gives the section); then its node.
  bool outside = !(x_km >= 0.0F && x_km <= width_km && z_km >= 0.0F && z_km <= depth_km);
  if (!outside) {
    const GridNode node = survey_node(x_km, z_km, section);
    outside = !on_grid(node.column, section.nx) || !on_grid(node.row, section.nz);
  }
  if (!outside) return {};
  return "the point (" + shown_number(x_km) + ", " + shown_number(z_km) +
         ") km lies outside the section, which is " + shown_number(width_km) + " km wide and " +
         shown_number(depth_km) + " km deep";
}

}  // namespace kaldor
