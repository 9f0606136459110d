// The one kind of failure the program reports: a message for the user that names what is at
// fault (a file with its line and columns, or an answer). The program writes it to standard
// error as "kaldor: <message>" and ends with exit status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace kaldor {

class KaldorError : public std::runtime_error {
 public:
  explicit KaldorError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kaldor
