#include "pages/page_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "core/part_file.h"
#include "core/plot_output_error.h"

namespace kaldor {

namespace {}  // namespace

void write_page_file_whole(const std::filesystem::path& file,
                           const std::function<bool(const std::filesystem::path&)>& write) {
  // The temporary file: hidden beside the page and this writer's own, created here and
  // filled by `write`; a Ctrl-C meanwhile acts once the page is whole or gone.
  const TerminationSignalsHeld held;
  const PartFile part = create_part_file(file);
  if (part.fd < 0) {
    errno = part.error;
    throw page_file_error(file.string());
  }
  ::close(part.fd);
  const std::filesystem::path& temporary = part.path;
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
