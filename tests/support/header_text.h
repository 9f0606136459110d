// Model headers for tests, written as the text of a model data file.
#pragma once

#include <sstream>
#include <string>

#include "formats/fixed_field.h"
#include "formats/model_header.h"

namespace kaldor::test {

inline ModelHeader read_header(const std::string& text, const std::string& name = "model.dat") {
  std::istringstream in(text);
  LineReader reader(in, name);
  return read_model_header(reader);
}

}  // namespace kaldor::test
