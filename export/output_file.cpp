/*
 * Writes an export file through OutputFile. The constructor opens either the named device or pipe
 * in place, or a private part file beside the name. write() gathers text in pending_ and passes it
 * to the descriptor once 64 KiB or more has gathered. commit() writes the rest, closes the
 * descriptor and renames the part file over the name. Until commit succeeds, the destructor closes
 * the descriptor and unlinks the part file, and the PartFileEntry in listed_ takes it off the
 * signal handler's list; write_whole_file runs this whole sequence for one text.
 */
#include "export/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/errors.h"
#include "core/part_file.h"
#include "core/text_lines.h"

namespace kaldor {

namespace {

// Text is gathered up to this much before it is written.
constexpr std::size_t kWriteBlock = 64 * 1024;

}  // namespace

std::string system_reason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown reason");
}

namespace {

const std::filesystem::path& checked_name(const std::filesystem::path& path) {
  // The path reaches open() as a C string, so an embedded NUL would silently cut the name short.
  if (path.native().find('\0') != std::string::npos) {
    throw FileError(
        "cannot write " + escaped_text(path.native()) + ": a file name cannot hold a NUL byte",
        path.native(), EINVAL);
  }
  return path;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path path, PartFileList* part_files)
    : path_(checked_name(path)) {
  if (names_special_file(path_)) {
    // Opened without O_CREAT and with temporary_ left empty, which tells commit and the destructor
    // there is nothing to rename or remove.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      throw FileError("cannot write " + path_.string() + ": " + system_reason(error),
                      path_.string(), error);
    }
    return;
  }
  const PartFile part = create_part_file(path_);
  if (part.fd < 0) {
    throw FileError("cannot create " + path_.string() + ": " + system_reason(part.error),
                    path_.string(), part.error);
  }
  temporary_ = part.path;
  fd_ = part.fd;
  // Listed only once the part file exists; the entry is dropped by release() after the rename, or
  // by listed_'s destructor otherwise.
  listed_.emplace(part_files, temporary_.string());
}

OutputFile::~OutputFile() {
  if (committed_) return;
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::write(std::string_view text) {
  pending_.append(text);
  if (pending_.size() >= kWriteBlock) {
    write_out(pending_);
    pending_.clear();
  }
}

void OutputFile::commit() {
  write_out(pending_);
  pending_.clear();
  const int fd = fd_;
  // fd_ is cleared before close, so the destructor never closes the descriptor again, even when
  // close or the rename throws.
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  if (temporary_.empty()) {
    committed_ = true;
    return;
  }
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  if (ec) {
    throw FileError("cannot write " + path_.string() + ": " + ec.message(), path_.string(),
                    ec.value());
  }
  committed_ = true;
  if (listed_) listed_->release();
}

// The system's error number is taken at the call that failed, before anything else can
// change it.
void OutputFile::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    // A short write leaves the rest of bytes for the next pass of the loop.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputFile::fail(int error) {
  throw FileError("cannot write " + path_.string() + ": " + system_reason(error), path_.string(),
                  error);
}

void write_whole_file(const std::filesystem::path& path, std::string_view text,
                      PartFileList* part_files) {
  OutputFile file(path, part_files);
  file.write(text);
  file.commit();
}

}  // namespace kaldor
