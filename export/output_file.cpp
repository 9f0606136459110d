#include "export/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/errors.h"

namespace kaldor {

namespace {

// Text is gathered up to this much before it is written.
constexpr std::size_t kWriteBlock = 64 * 1024;

}  // namespace

std::filesystem::path temporary_path(const std::filesystem::path& path) {
  std::string name = ".";
  name += path.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += ".part";
  return path.parent_path() / name;
}

std::string system_reason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown reason");
}

OutputFile::OutputFile(std::filesystem::path path, PartFileList* part_files)
    : path_(std::move(path)),
      temporary_(temporary_path(path_)),
      listed_(part_files, temporary_.string()) {
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw KaldorError("cannot create " + path_.string() + ": " + system_reason(errno));
}

OutputFile::~OutputFile() {
  if (committed_) return;
  if (fd_ >= 0) ::close(fd_);
  ::unlink(temporary_.c_str());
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
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  if (ec) throw KaldorError("cannot write " + path_.string() + ": " + ec.message());
  committed_ = true;
  listed_.release();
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
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputFile::fail(int error) {
  throw KaldorError("cannot write " + path_.string() + ": " + system_reason(error));
}

void write_whole_file(const std::filesystem::path& path, std::string_view text,
                      PartFileList* part_files) {
  OutputFile file(path, part_files);
  file.write(text);
  file.commit();
}

}  // namespace kaldor
