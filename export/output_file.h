// A file written under a temporary name in its folder and renamed to its own name only when
// it is complete, so that a failed export never leaves half a file under the final name.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

namespace kaldor {

class OutputFile {
 public:
  // Creates the temporary file beside `path`; throws KaldorError naming `path` when it
  // cannot be created.
  explicit OutputFile(std::filesystem::path path);
  // Removes the temporary file unless commit() has renamed it.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return out_; }
  void write(std::string_view text) { out_ << text; }
  // Flushes, closes and renames the file to its own name; throws KaldorError naming it when
  // any write failed or the rename does.
  void commit();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path temporary_;
  std::ofstream out_;
  bool committed_ = false;
};

// Writes `text` as the whole of the file at `path`, through a temporary name.
void write_whole_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kaldor
