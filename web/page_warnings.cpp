/*
 * Collects the console's run notes for the page in a fixed order: sub-step, then lateral contrast,
 * then Peclet. Absent notes are skipped, and each kept note gets a capital first letter.
 */
#include "web/page_warnings.h"

#include <cctype>
#include <optional>

#include "model/run_warnings.h"

namespace kaldor {

namespace {

void add(std::vector<std::string>& warnings, std::optional<std::string> note) {
  if (!note) return;
  std::string& text = warnings.emplace_back(std::move(*note));
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

}  // namespace

std::vector<std::string> page_run_warnings(const ModelState& model, std::int32_t interval,
                                           float peclet) {
  std::vector<std::string> warnings;
  add(warnings, substep_note(model));
  add(warnings, lateral_contrast_note(model));
  // Before the first interval there is no Peclet number to judge.
  if (interval > 0) add(warnings, peclet_note(interval, peclet));
  return warnings;
}

}  // namespace kaldor
