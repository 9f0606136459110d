// The one kind of failure the driver reports: a message for the user that names what is at
// fault. main() writes it to standard error as "kaldor: <message>" and exits with status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace kaldor {

class KaldorError : public std::runtime_error {
 public:
  explicit KaldorError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kaldor
