#include "pages/page_file.h"

#include <cerrno>
#include <cstdio>

#include "core/plot_output_error.h"

namespace kaldor {

void write_page_file(std::string_view bytes, const std::filesystem::path& file) {
  errno = 0;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) throw page_file_error(file.string());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) throw page_file_error(file.string());
}

}  // namespace kaldor
