// The failure of a page's output: a page file that cannot be written.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kaldor {

// Thrown at the end of a page when one of its files cannot be written; the message names
// the file and the reason.
class PlotOutputError : public std::runtime_error {
 public:
  explicit PlotOutputError(const std::string& message) : std::runtime_error(message) {}
};

// The error for a page file that could not be written, with the system's reason. The
// writers clear errno before they open the file, so that a value here is theirs.
inline PlotOutputError page_file_error(const std::string& file) {
  const std::string reason = errno != 0 ? std::strerror(errno) : "unknown reason";
  return PlotOutputError("cannot write page file " + file + ": " + reason);
}

}  // namespace kaldor
