// A page file written whole from the bytes a device writer produced.
#pragma once

#include <filesystem>
#include <string_view>

namespace kaldor {

// Writes the bytes to file; throws PlotOutputError naming the file and the system's reason
// when it cannot be written.
void write_page_file(std::string_view bytes, const std::filesystem::path& file);

}  // namespace kaldor
