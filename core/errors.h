// The one kind of failure the program reports: a message for the user that names what is at
// fault (a file with its line and columns, or an answer). The program writes it to standard
// error as "kaldor: <message>" and ends with exit status 1.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace kaldor {

class KaldorError : public std::runtime_error {
 public:
  explicit KaldorError(const std::string& message) : std::runtime_error(message) {}
};

// Where a fault lies, for a program that shows it beside the message (the message names it
// too): the file (or the name a text goes by), the line (0 when the fault is not on one line),
// the columns of the field (0 when it is not in one field) and the parameter by the name
// programs give it (empty when it is not one parameter).
struct FaultPlace {
  std::string file;
  std::int32_t line = 0;
  std::int32_t first_column = 0;
  std::int32_t last_column = 0;
  std::string parameter;
};

// A fault at a known place.
class PlacedError : public KaldorError {
 public:
  PlacedError(const std::string& message, FaultPlace place)
      : KaldorError(message), place_(std::move(place)) {}
  const FaultPlace& place() const { return place_; }

 private:
  FaultPlace place_;
};

// A file (or the answers) that the system could not read: a fault of the device or the
// descriptor, not of the content. The message gives the system's reason.
class ReadError : public KaldorError {
 public:
  explicit ReadError(const std::string& message) : KaldorError(message) {}
};

}  // namespace kaldor
