#include "sweep/study_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/errors.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

std::string os_reason(int error) {
  return error != 0 ? std::strerror(error) : "unknown reason";
}

}  // namespace

StudyPaths study_paths(const fs::path& dir, std::int32_t task, std::int32_t tasks) {
  const std::string suffix = tasks > 0 ? "_task_" + std::to_string(task) : "";
  StudyPaths paths;
  paths.table = dir / ("runs" + suffix + ".csv");
  paths.journal = dir / ("runs" + suffix + ".journal");
  paths.record = dir / ("study" + suffix + ".json");
  paths.results = dir / "results";
  return paths;
}

fs::path results_path(const StudyPaths& paths, std::size_t s) {
  char name[32];
  std::snprintf(name, sizeof name, "%06zu.res", s);
  return paths.results / name;
}

void make_folder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    throw KaldorError("cannot create the folder " + dir.string() + ": " +
                      (ec ? ec.message() : std::string("a file of that name is in the way")));
  }
}

std::optional<std::string> read_existing_file(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw KaldorError("cannot read " + path.string());
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw KaldorError("cannot read " + path.string());
  return text;
}

Journal::Journal(fs::path path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) throw KaldorError("cannot open " + path_.string() + ": " + os_reason(errno));
  // Cut the file after its last line feed.
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  off_t keep = size;
  char c = 0;
  while (keep > 0 && ::pread(fd_, &c, 1, keep - 1) == 1 && c != '\n') --keep;
  if (keep != size && ::ftruncate(fd_, keep) != 0) {
    const int error = errno;
    ::close(fd_);
    throw KaldorError("cannot repair " + path_.string() + ": " + os_reason(error));
  }
}

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
}

void Journal::append(std::string_view row) {
  // One write for the whole row; a short write (a full disk) is finished or reported.
  std::size_t written = 0;
  while (written < row.size()) {
    const ssize_t n = ::write(fd_, row.data() + written, row.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw KaldorError("cannot write " + path_.string() + ": " + os_reason(errno));
    written += static_cast<std::size_t>(n);
  }
}

void Journal::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::error_code ignored;
  fs::remove(path_, ignored);
}

}  // namespace kaldor
