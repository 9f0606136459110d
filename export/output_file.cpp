#include "export/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "core/errors.h"

namespace kaldor {

namespace {

std::string os_reason() {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string("unknown reason");
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path path)
    : path_(std::move(path)),
      temporary_(path_.parent_path() /
                 ("." + path_.filename().string() + "." + std::to_string(::getpid()) + ".part")) {
  errno = 0;
  out_.open(temporary_, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out_.is_open()) {
    throw KaldorError("cannot create " + path_.string() + ": " + os_reason());
  }
}

OutputFile::~OutputFile() {
  if (committed_) return;
  out_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void OutputFile::commit() {
  errno = 0;
  out_.flush();
  out_.close();
  if (!out_) throw KaldorError("cannot write " + path_.string() + ": " + os_reason());
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  if (ec) throw KaldorError("cannot write " + path_.string() + ": " + ec.message());
  committed_ = true;
}

void write_whole_file(const std::filesystem::path& path, std::string_view text) {
  OutputFile file(path);
  file.write(text);
  file.commit();
}

}  // namespace kaldor
