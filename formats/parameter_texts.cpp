/*
 * Looks up the units and sentence for a parameter name by rewriting the layer or corner number in
 * the name to '#' and then comparing it with each entry of a fixed table in turn. Any name that
 * matches no entry gets a ParameterText with empty units and an empty description.
 */
#include "formats/parameter_texts.h"

#include <cctype>
#include <string>

namespace kaldor {

namespace {

// One table entry: the parameter name in its generic form, paired with its units and sentence.
struct NamedText {
  const char* name;  // '#' stands for the layer or corner number
  ParameterText text;
};

// Every key must be written as generic() would produce it, with '#' in place of the number. The
// lookup compares names only after they pass through generic(), so a key holding a real digit
// after "layer" or "corner" could never be matched.
constexpr NamedText TEXTS[] = {
    {"depth_km", {"km", "Depth of the section, from the surface to its base."}},
    {"width_km", {"km", "Width of the section, from its left edge to its right edge."}},
    {"base_temperature_c",
     {"degC",
      "Temperature at the base: it sets the fixed gradient at the base (or, for a raised-"
      "isotherm zone, the base's fixed temperature); the surface is at 0 C."}},
    {"permeability",
     {"1e-11 cm2", "Permeability of the whole section; 0 means no flow, conduction alone."}},
    {"open_top", {"1", "1 lets fluid cross the top surface; any other number closes it."}},
    {"contact_rule",
     {"1",
      "0 the classic rule at a vertical contact between rocks, 1 one that conserves heat "
      "(the sound choice beside a body or a fault)."}},
    {"sides",
     {"1", "0 the classic sides (extrapolated, heat leaks through them), 1 insulated sides."}},
    {"surface_heat_flow",
     {"1",
      "0 reads the surface heat flow over three rows below the surface, as always; 1 is "
      "aware of a top layer thinner than three rows."}},
    {"nodes_across",
     {"1",
      "Nodes of the grid across the section: blank or 0 for the classic 31, else an odd "
      "number from 11 to 241."}},
    {"nodes_down",
     {"1",
      "Nodes of the grid down the section: blank or 0 for the classic 31, else an odd "
      "number from 11 to 241."}},
    {"horizontal",
     {"1",
      "0 the classic sub-step (neighbours across enter late, by 1 + 2 kappa dt / dx^2), 1 "
      "alternating directions, implicit across as well as down (transients right on fine "
      "grids at the classic sub-step)."}},
    {"layer#.base_km",
     {"km", "Depth of the layer's base; the last layer also fills everything below it."}},
    {"layer#.conductivity",
     {"1e-3 cal cm-1 s-1 degC-1", "Thermal conductivity of the layer's rock, in thousandths."}},
    {"layer#.capacity_a",
     {"1",
      "First heat-capacity factor of the layer: the product of the two is the heat capacity "
      "of the fluid-filled rock per volume (cal/(cm3 C)); it may not be 0."}},
    {"layer#.capacity_b", {"1", "Second heat-capacity factor of the layer (see capacity_a)."}},
    {"fluid.capacity_a",
     {"1",
      "First heat-capacity factor of the fluid: the product of the two is its heat capacity "
      "per volume (cal/(cm3 C)); it may not be 0 in a permeable section."}},
    {"fluid.capacity_b", {"1", "Second heat-capacity factor of the fluid (see capacity_a)."}},
    {"fluid.viscosity", {"1e-3 poise", "Viscosity of the pore fluid, in thousandths of a poise."}},
    {"body.corner#.x_km",
     {"km",
      "Distance of the body's corner from the left edge (corner 1 the deepest, 2 on the "
      "left, 3 the shallowest, 4 on the right)."}},
    {"body.corner#.z_km", {"km", "Depth of the body's corner below the surface."}},
    {"body.temperature_c", {"degC", "Initial temperature of the body."}},
    {"body.conductivity",
     {"1e-3 cal cm-1 s-1 degC-1", "Thermal conductivity of the body, in thousandths."}},
    {"body.capacity_a",
     {"1",
      "First heat-capacity factor of the body: the product of the two is its heat capacity "
      "per volume (cal/(cm3 C)); it may not be 0."}},
    {"body.capacity_b", {"1", "Second heat-capacity factor of the body (see capacity_a)."}},
    {"fault.left_km",
     {"km", "Depth of the fault at the left edge; at least as deep as at the right edge."}},
    {"fault.right_km", {"km", "Depth of the fault at the right edge."}},
    {"fault.throw_km", {"km", "Displacement of the layers along the fault."}},
    {"zone.top_km", {"km", "Width of the flat top of the zone of raised isotherms."}},
    {"zone.flank_km", {"km", "Width of each flank of the zone."}},
    {"zone.height", {"1", "Height of the zone as a fraction of the section's depth."}},
};

// The name with its digits after "layer" or "corner" as '#'.
std::string generic(std::string_view name) {
  // Copies the name one character at a time. After each character it checks whether the copy so
  // far ends in "layer" or "corner"; when it does, the run of digits that follows is replaced by a
  // single '#'.
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    out += name[i];
    if (out.ends_with("layer") || out.ends_with("corner")) {
      // j scans the digits that follow, starting at the next character. For
      // "layer12.conductivity", once "layer" is copied, j stops at the '.' three positions later.
      std::size_t j = i + 1;
      while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])) != 0) ++j;
      // Only an actual run of digits is replaced, so a bare "layer" or "corner" with no number
      // after it is copied unchanged.
      if (j > i + 1) {
        out += '#';
        // Moves i to the last digit, so the loop's ++i resumes at the first character after the
        // number. In the example above the result is "layer#.conductivity".
        i = j - 1;
      }
    }
  }
  return out;
}

}  // namespace

ParameterText parameter_text(std::string_view name) {
  const std::string key = generic(name);
  for (const NamedText& t : TEXTS) {
    if (key == t.name) return t.text;
  }
  // Unknown names, including ones whose generic form matches no key, get the default with both
  // fields set to "".
  return {};
}

}  // namespace kaldor
