// A model as a script holds it: the model data file's header with the name it goes by in
// messages. Every one is checked as the console program checks a model data file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/model_header.h"

namespace kaldor {

struct ModelData {
  ModelHeader header;
  std::string source;      // the model's name in messages: its file's name, or "<text>"
  std::string model_file;  // the model data file it was read from; empty for a model text
};

// Read and checked as the console program reads a model data file; a fault throws KaldorError
// naming the file (or "<text>"), line and columns.
ModelData model_from_file(const std::string& path);
// A model text goes by the name "<text>", or by the name and file of the model it was written
// from.
ModelData model_from_text(std::string_view text, const std::string& source = "<text>",
                          const std::string& model_file = "");

// A parameter as a script sees it: the shortest decimal that is the file's value.
struct ParameterValue {
  std::string name;
  double value = 0.0;
  bool integer = false;
};
std::vector<ParameterValue> model_parameters(const ModelData& model);

// A copy of the model with the named parameters set in turn, then checked. Throws KaldorError
// for a name the model has no parameter of, a value its field cannot hold, or a model the
// checks refuse.
ModelData model_replaced(const ModelData& model,
                         const std::vector<std::pair<std::string, double>>& changes);

// The model's Rayleigh number, as kaldor-export's summary gives it.
float model_rayleigh(const ModelData& model);

// The shortest decimal that reads back as the float: 0.3, not 0.30000001192092896.
double shortest_decimal(float value);

}  // namespace kaldor
