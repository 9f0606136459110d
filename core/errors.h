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

// A file (or the answers) that the system could not read: a fault of the device or the
// descriptor, not of the content. The message gives the system's reason.
class ReadError : public KaldorError {
 public:
  explicit ReadError(const std::string& message) : KaldorError(message) {}
};

}  // namespace kaldor
