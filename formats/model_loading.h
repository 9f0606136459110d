// Opening and reading the model header of a named file, for run mode (the model data file)
// and plot mode (the head of a results file).
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "formats/fixed_field.h"
#include "formats/model_header.h"
#include "model/model_state.h"

namespace kaldor {

// Opens name for reading; throws KaldorError when it cannot be opened.
std::ifstream open_input_file(const std::string& name, const char* what);

// Reads a model header from reader, converts it into model and checks that the model can be
// represented. Throws KaldorError naming the file and the fault.
ModelHeader load_model_header(LineReader& reader, ModelState& model);

// Converts a header already read (or made by a program) into model and checks that the model
// can be represented; a fault is reported as "source: ...".
void load_header(const ModelHeader& header, const std::string& source, ModelState& model);

// A model data file's text, read as the file `source` would be (source names it in errors).
ModelHeader load_model_text(std::string_view text, const std::string& source, ModelState& model);

// The text of a model data file that holds header: the records in their columns.
std::string model_text(const ModelHeader& header);

// The same for the model data file `name`, opened and closed here; a run also needs its heat
// capacities (formats/admissible_model.h).
ModelHeader load_model_file(const std::string& name, ModelState& model);

// True when the two names lead to the same file (an existing file reached by two names, or
// the same path spelt twice), each name taken as the system opens it (up to a NUL).
bool same_file(const std::string& a, const std::string& b);

}  // namespace kaldor
