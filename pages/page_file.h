// A page file written whole: under a temporary name beside its own, renamed to its own name
// only when complete, so that a page that cannot be written whole (a full disk, a file-size
// limit) never stands under its final name.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace kaldor {

// Writes the bytes to file; throws PlotOutputError naming the file and the system's reason
// when it cannot be written.
void write_page_file(std::string_view bytes, const std::filesystem::path& file);

// Has `write` write the whole page file at the temporary path it is given (returning false,
// errno set, when it cannot), then renames it to `file`. Throws PlotOutputError naming `file`
// and the system's reason when the writing or the renaming fails; the temporary file is then
// removed.
void write_page_file_whole(const std::filesystem::path& file,
                           const std::function<bool(const std::filesystem::path&)>& write);

}  // namespace kaldor
