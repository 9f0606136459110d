// A file written under a temporary name in its folder and renamed to its own name only when
// it is complete, so that a failed export never leaves half a file under the final name. The
// temporary name is this writer's own (core/part_file.h), so two writers of one file, in two
// processes or on two threads, never write into each other's. A name that is a device or a
// pipe is written in place, as the console program writes it: renaming a file over it would
// replace the device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors.h"
#include "export/part_files.h"

namespace kaldor {

// A file the program cannot write (or a folder it cannot make): the message names it; path()
// is its name and error() the system's error number (0 when the fault is not the system's).
class FileError : public KaldorError {
 public:
  FileError(const std::string& message, std::string path, int error = 0)
      : KaldorError(message), path_(std::move(path)), error_(error) {}
  const std::string& path() const { return path_; }
  int error() const { return error_; }

 private:
  std::string path_;
  int error_;
};

// The text of the system's error number `error` ("No space left on device").
std::string system_reason(int error);

class OutputFile {
 public:
  // Creates the temporary file beside `path`, listed in `part_files` (when given) while it
  // exists; throws KaldorError naming `path` when it cannot be created, or when the name
  // holds a NUL byte (the system would open another file than the one named).
  explicit OutputFile(std::filesystem::path path, PartFileList* part_files = nullptr);
  // Removes the temporary file unless commit() has renamed it.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Adds text to the file; throws KaldorError naming the file and the system's reason as
  // soon as a write fails (a full disk, a file-size limit).
  void write(std::string_view text);
  // Writes what is left, closes and renames the file to its own name; throws KaldorError
  // naming it and the reason when a write, the close or the rename fails.
  void commit();

  const std::filesystem::path& path() const { return path_; }

 private:
  void write_out(std::string_view bytes);
  [[noreturn]] void fail(int error);

  std::filesystem::path path_;
  std::filesystem::path temporary_;      // empty when the file is written in place
  std::optional<PartFileEntry> listed_;  // the temporary file while it exists
  int fd_ = -1;
  std::string pending_;
  bool committed_ = false;
};

// Writes `text` as the whole of the file at `path`, through a temporary name.
void write_whole_file(const std::filesystem::path& path, std::string_view text,
                      PartFileList* part_files = nullptr);

}  // namespace kaldor
