#include "pages/page_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "core/plot_output_error.h"

namespace kaldor {

namespace {

// The temporary name: hidden, beside the page, and of this process.
std::filesystem::path temporary_name(const std::filesystem::path& file) {
  std::string name = ".";
  name += file.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += ".part";
  return file.parent_path() / name;
}

}  // namespace

void write_page_file_whole(const std::filesystem::path& file,
                           const std::function<bool(const std::filesystem::path&)>& write) {
  const std::filesystem::path temporary = temporary_name(file);
  errno = 0;
  if (write(temporary) && std::rename(temporary.c_str(), file.c_str()) == 0) return;
  const PlotOutputError error = page_file_error(file.string());
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  throw error;
}

void write_page_file(std::string_view bytes, const std::filesystem::path& file) {
  write_page_file_whole(file, [&](const std::filesystem::path& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
  });
}

}  // namespace kaldor
