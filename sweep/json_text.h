// The little JSON a study record needs: strings written with their escapes, and a reader for
// the values a record holds (objects, arrays, strings, numbers, true, false, null).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kaldor {

// text as a JSON string, quotes included; control characters and bytes outside ASCII are
// written as \u escapes of their Latin-1 code (a model file holds ASCII).
std::string json_string(std::string_view text);

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // The member of an object, or nullptr.
  const JsonValue* member(const std::string& name) const;
};

// Reads one JSON value filling the whole text (blanks around it aside). Throws KaldorError
// naming source and the character at fault.
JsonValue read_json(std::string_view text, const std::string& source);

}  // namespace kaldor
