/*
 * Computes two measures of how far a run strays from the solver's accurate range, and the optional
 * notes that report them. substep_slowdown finds the largest conductivity over heat capacity among
 * the interior nodes and forms 1 + 2 kappa dt / dx^2. substep_note reports it when it passes
 * SLOWDOWN_LIMIT and adds the count from substeps_needed. cell_peclet_by_direction takes the
 * velocities from the stream function's slopes, and peclet_note reports numbers above
 * PECLET_LIMIT. lateral_contrast compares each node with its right-hand neighbour, and the
 * ModelState overloads at the end feed all of these from one model.
 */
#include "model/run_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text_lines.h"
#include "model/flow_velocity.h"
#include "model/physical_constants.h"

namespace kaldor {

// snprintf cuts the text to 47 characters plus its terminator, so a very long number comes out
// shortened rather than overrunning the buffer.
std::string note_number(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

float substep_slowdown(const NodeProperties& properties, const Section& section, float time_step) {
  float kappa = 0.0F;
  // Only interior nodes are scanned: rows 2..nz-1 and columns 2..nx-1. kappa starts at 0, so when
  // no interior node has a positive capacity the result is exactly 1.
  for (std::int32_t j = 2; j < section.nz; ++j) {
    for (std::int32_t i = 2; i < section.nx; ++i) {
      const float capacity = properties.capacity_a(i, j) * properties.capacity_b(i, j);
      if (capacity > 0.0F) kappa = std::max(kappa, properties.conductivity(i, j) / capacity);
    }
  }
  // Example: kappa = 0.01 cm2/s, dt = 1e9 s and dx = 1e5 cm give 2 * 0.01 * 1e9 / 1e10 = 0.002, a
  // factor of 1.002.
  return 1.0F + 2.0F * kappa * time_step / (section.dx * section.dx);
}

double substeps_needed(float slowdown, const RunControl& run) {
  // slowdown - 1 is proportional to dt, and dt is inversely proportional to the sub-step count, so
  // the count is scaled by the ratio of the excesses. Example: 100 sub-steps at 1.5 give ceil(100
  // * 0.5 / 0.1) = 500; the float limit is about 1.1000000238 in double, so the quotient sits just
  // below 500 and ceil still gives 500.
  return std::ceil(static_cast<double>(run.substep_count) * (slowdown - 1.0) /
                   (static_cast<double>(SLOWDOWN_LIMIT) - 1.0));
}

std::optional<std::string> substep_note(float slowdown, const RunControl& run) {
  // Written as a negated comparison, so a NaN slowdown also gives no note.
  if (!(slowdown > SLOWDOWN_LIMIT)) return std::nullopt;
  std::string text = "sub-steps of " + shown_number(run.time_step / SECONDS_PER_YEAR_RUN) +
                     " years slow every change in the section by a factor of up to " +
                     note_number("%.2f", slowdown) +
                     " (1 + 2 kappa dt / dx^2: a node's neighbours across enter each sub-step "
                     "late); steady states are not affected, transients are.";
  const double needed = substeps_needed(slowdown, run);
  // A non-finite count, such as one from an infinite slowdown, is left out of the text rather than
  // printed.
  if (std::isfinite(needed)) {
    text += " For transients, " + note_number("%.0f", needed) +
            " or more sub-steps per interval keep it below " + note_number("%.1f", SLOWDOWN_LIMIT) +
            ".";
  }
  return text;
}

PecletByDirection cell_peclet_by_direction(const Field& stream_function, const Section& section,
                                           const Fluid& fluid, const Field& conductivity) {
  // The absolute value keeps F positive even when the product of the two factors is negative.
  const float capacity = std::fabs(fluid.fluid_capacity_a * fluid.fluid_capacity_b);
  PecletByDirection largest;
  for (std::int32_t j = 2; j < stream_function.nz(); ++j) {
    for (std::int32_t i = 2; i < stream_function.nx(); ++i) {
      const float k = conductivity(i, j);
      // Nodes with zero, negative or NaN conductivity are skipped, so the division below never
      // divides by zero.
      if (!(k > 0.0F)) continue;
      // Across at the slope upwards over a cell dx wide; downwards at the slope across over
      // a cell dz high.
      const float across =
          std::fabs(stream_slope_up(stream_function, i, j, section.dz)) * section.dx;
      const float down =
          std::fabs(stream_slope_across(stream_function, i, j, section.dx)) * section.dz;
      // Example: F = 1 cal/(cm3 C), |u| = 1e-6 cm/s, dx = 1e5 cm and K = 0.005 give 1 * 0.1 /
      // 0.005 = 20, above the limit of 10.
      largest.across = std::max(largest.across, capacity * across / k);
      largest.down = std::max(largest.down, capacity * down / k);
    }
  }
  return largest;
}

// The larger of the two is F max(|u| dx, |w| dz) / K at the node where it is largest: the
// rounding of F x / K only grows with x, so the maxima commute to the bit.
float cell_peclet_number(const Field& stream_function, const Section& section, const Fluid& fluid,
                         const Field& conductivity) {
  const PecletByDirection p =
      cell_peclet_by_direction(stream_function, section, fluid, conductivity);
  return std::max(p.across, p.down);
}

std::optional<std::string> peclet_note(std::int32_t interval, float peclet) {
  // A NaN Peclet number gives no note.
  if (!(peclet > PECLET_LIMIT)) return std::nullopt;
  return "the cell Peclet number after interval " + std::to_string(interval) + " is " +
         note_number("%.1f", peclet) + ", above " + note_number("%.0f", PECLET_LIMIT) +
         ": the fluid carries heat across a grid cell faster than conduction smooths it out, "
         "and the centred differences over- and undershoot. A smaller permeability lowers it "
         "(or a smaller temperature contrast, a more viscous fluid); more sub-steps do not.";
}

LateralContrast lateral_contrast(const NodeProperties& properties) {
  LateralContrast contrast;
  // Absolute values make the sign irrelevant. Example: 2 and 0.5 give 4. Two zeros count as no
  // contrast (1), and one zero against a non-zero value gives infinity.
  const auto ratio = [](float a, float b) {
    const float low = std::min(std::fabs(a), std::fabs(b));
    const float high = std::max(std::fabs(a), std::fabs(b));
    return low > 0.0F ? high / low : (high > 0.0F ? INFINITY : 1.0F);
  };
  const Field& conductivity = properties.conductivity;
  for (std::int32_t j = 1; j <= conductivity.nz(); ++j) {
    // Every row, boundary rows included, is scanned, pairing columns i and i + 1 up to nx - 1.
    for (std::int32_t i = 1; i < conductivity.nx(); ++i) {
      const float k = ratio(properties.conductivity(i, j), properties.conductivity(i + 1, j));
      const float h = ratio(properties.capacity_a(i, j) * properties.capacity_b(i, j),
                            properties.capacity_a(i + 1, j) * properties.capacity_b(i + 1, j));
      contrast.conductivity_ratio = std::max(contrast.conductivity_ratio, k);
      contrast.capacity_ratio = std::max(contrast.capacity_ratio, h);
    }
  }
  return contrast;
}

std::optional<std::string> lateral_contrast_note(const ModelState& model) {
  if (model.options.contact != ContactRule::classic) return std::nullopt;
  const LateralContrast contrast = lateral_contrast(model.properties);
  if (!contrast.any()) return std::nullopt;
  // Any anomaly kind other than body or fault falls to the generic wording.
  const char* where = model.anomaly.anomaly_kind == AnomalyKind::body    ? "beside the body"
                      : model.anomaly.anomaly_kind == AnomalyKind::fault ? "across the fault"
                                                                         : "across a column";
  std::string contrasts;
  // Only a ratio that is not exactly 1 is listed; any() above guarantees that at least one of the
  // two is.
  if (contrast.conductivity_ratio != 1.0F) {
    contrasts = "conductivity x" + note_number("%.2f", contrast.conductivity_ratio);
  }
  if (contrast.capacity_ratio != 1.0F) {
    contrasts += (contrasts.empty() ? "" : ", ") + std::string("heat capacity x") +
                 note_number("%.2f", contrast.capacity_ratio);
  }
  return std::string("the rock changes ") + where + " (" + contrasts +
         "): the classic contact rule does not conserve heat at such a contact and can be "
         "20-40 % off beside it; the conserving rule (contact_rule = 1: 1 in columns 35-37 of "
         "the model data file's first line) gives the sound answer.";
}

std::optional<std::string> substep_note(const ModelState& model) {
  // The slowdown is only assessed when the horizontal rule is not implicit. It uses the run's time
  // step in seconds as plan_run set it.
  if (model.options.horizontal == HorizontalRule::implicit) return std::nullopt;
  return substep_note(substep_slowdown(model.properties, model.section, model.run.time_step),
                      model.run);
}

std::optional<std::string> peclet_note(std::int32_t interval, const ModelState& model) {
  // The Peclet number comes from the stream function the model holds now, so this must be called
  // after interval's flow has been solved.
  return peclet_note(interval, cell_peclet_number(model.fields.stream_function, model.section,
                                                  model.fluid, model.properties.conductivity));
}

}  // namespace kaldor
