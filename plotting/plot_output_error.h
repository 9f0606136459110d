// The failure of a page's output: a page file that cannot be written.
#pragma once

#include <stdexcept>
#include <string>

namespace kaldor {

// Thrown at the end of a page when one of its files cannot be written; the message names
// the file and the reason.
class PlotOutputError : public std::runtime_error {
 public:
  explicit PlotOutputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kaldor
