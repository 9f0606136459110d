/*
 * Loads a model header from a file or from text into a ModelState: read_model_header parses it,
 * convert_model_units puts it in the model's units, and check_model checks the result, with its
 * errors prefixed by the source's name. Only files also go through check_admissible. model_text
 * writes a header back out as text.
 */
#include "formats/model_loading.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/errors.h"
#include "formats/admissible_model.h"
#include "model/model_check.h"

namespace kaldor {

std::ifstream open_input_file(const std::string& name, const char* what) {
  std::error_code ec;
  // A folder is refused by name before any open is tried.
  if (std::filesystem::is_directory(name, ec)) {
    throw KaldorError(std::string("cannot read the ") + what + " " + name + ": it is a folder");
  }
  std::ifstream in(name);
  if (!in) {
    throw KaldorError(std::string("cannot open the ") + what + " " + name + ": " +
                      std::strerror(errno));
  }
  return in;
}

void load_header(const ModelHeader& header, const std::string& source, ModelState& model) {
  convert_model_units(header, model);
  try {
    check_model(model);
  } catch (const KaldorError& e) {
    throw KaldorError(source + ": " + e.what());
  }
}

ModelHeader load_model_header(LineReader& reader, ModelState& model) {
  ModelHeader header = read_model_header(reader);
  load_header(header, reader.file_name(), model);
  return header;
}

ModelHeader load_model_text(std::string_view text, const std::string& source, ModelState& model) {
  std::istringstream in{std::string(text)};
  LineReader reader(in, source);
  return load_model_header(reader, model);
}

std::string model_text(const ModelHeader& header) {
  std::ostringstream out;
  write_model_header(out, header);
  return out.str();
}

ModelHeader load_model_file(const std::string& name, ModelState& model) {
  std::ifstream in = open_input_file(name, "model data file");
  LineReader reader(in, name);
  ModelHeader header = load_model_header(reader, model);
  // This check runs only after conversion and check_model have passed, and only for files; text
  // loaded by load_model_text skips it.
  check_admissible(header, name);
  return header;
}

bool same_file(const std::string& name_a, const std::string& name_b) {
  // The names as the system opens them: up to a NUL, if one is in them.
  const std::string a(name_a.c_str());
  const std::string b(name_b.c_str());
  std::error_code ec;
  // When both names exist, equivalent compares file identity, so links and different spellings of
  // one file match.
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    return std::filesystem::equivalent(a, b, ec);
  }
  // Otherwise both names are made absolute and resolved as far as they exist, then compared as
  // paths.
  std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a), ec);
  std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b), ec);
  return pa == pb;
}

}  // namespace kaldor
