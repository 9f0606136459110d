#include "formats/model_loading.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/errors.h"
#include "model/model_check.h"

namespace kaldor {

std::ifstream open_input_file(const std::string& name, const char* what) {
  std::error_code ec;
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

ModelHeader load_model_header(LineReader& reader, ModelState& model) {
  ModelHeader header = read_model_header(reader);
  convert_model_units(header, model);
  try {
    check_model(model);
  } catch (const KaldorError& e) {
    throw KaldorError(reader.file_name() + ": " + e.what());
  }
  return header;
}

ModelHeader load_model_file(const std::string& name, ModelState& model) {
  std::ifstream in = open_input_file(name, "model data file");
  LineReader reader(in, name);
  return load_model_header(reader, model);
}

bool same_file(const std::string& name_a, const std::string& name_b) {
  // The names as the system opens them: up to a NUL, if one is in them.
  const std::string a(name_a.c_str());
  const std::string b(name_b.c_str());
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    return std::filesystem::equivalent(a, b, ec);
  }
  std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a), ec);
  std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b), ec);
  return pa == pb;
}

}  // namespace kaldor
