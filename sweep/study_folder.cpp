/*
 * Lays out and guards a study's folder. study_paths names each file, adding a _task_I suffix when
 * the study is split, and results_path names one sample's results file. FolderLock takes an
 * exclusive, non-blocking flock on the lock file and writes its own process id and host into it;
 * any text it finds there is read as the name of a holder that died. lock_is_held probes the same
 * file with a shared lock. Journal cuts a torn last line when it opens and then appends whole
 * rows, and remove_leftover_parts deletes unfinished part files for the samples a predicate
 * claims.
 */
#include "sweep/study_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <system_error>

#include "core/errors.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

// An error code of 0 is reported as an unknown reason rather than passed to strerror.
std::string os_reason(int error) {
  return error != 0 ? std::strerror(error) : "unknown reason";
}

}  // namespace

StudyPaths study_paths(const fs::path& dir, std::int32_t task, std::int32_t tasks) {
  // Example: task 2 of 4 gives runs_task_2.csv, and tasks 0 gives runs.csv. The results folder has
  // no suffix, so every task shares it.
  const std::string suffix = tasks > 0 ? "_task_" + std::to_string(task) : "";
  StudyPaths paths;
  paths.table = dir / ("runs" + suffix + ".csv");
  paths.journal = dir / ("runs" + suffix + ".journal");
  paths.record = dir / ("study" + suffix + ".json");
  paths.results = dir / "results";
  paths.lock = dir / ("runs" + suffix + ".lock");
  paths.attempts = dir / ("runs" + suffix + "_attempts.csv");
  return paths;
}

fs::path results_path(const StudyPaths& paths, std::size_t s) {
  char name[32];
  // Zero-padded to six digits, so sample 42 gives 000042.res; samples above 999999 get longer
  // names.
  std::snprintf(name, sizeof name, "%06zu.res", s);
  return paths.results / name;
}

void make_folder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The is_directory check catches a path that is not a folder even when ec is clear, and that
  // case is reported as a file in the way.
  if (ec || !fs::is_directory(dir)) {
    throw KaldorError("cannot create the folder " + dir.string() + ": " +
                      (ec ? ec.message() : std::string("a file of that name is in the way")));
  }
}

std::optional<std::string> read_existing_file(const fs::path& path) {
  std::error_code ec;
  // An error from exists is treated like absence, so it gives nullopt instead of throwing.
  if (!fs::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw KaldorError("cannot read " + path.string());
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only a bad stream counts as a failed read, because reaching the end of the file is the normal
  // way the read stops.
  if (in.bad()) throw KaldorError("cannot read " + path.string());
  return text;
}

std::vector<std::size_t> task_samples(std::size_t samples, std::int32_t task, std::int32_t tasks) {
  std::vector<std::size_t> mine;
  // Example: with 10 samples, task 1 of 3 gets 1, 4 and 7; tasks 0 starts at 0 with step 1 and
  // takes every sample.
  const std::size_t step = tasks > 0 ? static_cast<std::size_t>(tasks) : 1;
  const std::size_t first = tasks > 0 ? static_cast<std::size_t>(task) : 0;
  for (std::size_t s = first; s < samples; s += step) mine.push_back(s);
  return mine;
}

namespace {

std::string host_name() {
  char name[256] = {};
  // One byte is held back so the name stays terminated even if gethostname truncates it.
  if (::gethostname(name, sizeof name - 1) != 0) return "unknown host";
  return name;
}

// The "PID HOST" a lock file holds, as text for a message.
std::string holder_text(const std::string& content) {
  // Example: "123 node7\n" gives "process 123 on node7"; with no space, the whole content is used
  // as the id and no host is named.
  const std::size_t space = content.find(' ');
  std::string host = space == std::string::npos ? "" : content.substr(space + 1);
  while (!host.empty() && (host.back() == '\n' || host.back() == ' ')) host.pop_back();
  return "process " + content.substr(0, space) + (host.empty() ? "" : " on " + host);
}

std::string fd_text(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n = 0;
  off_t at = 0;
  // pread at an advancing offset reads the whole file without moving the descriptor's position; a
  // read error ends the loop with the text read so far.
  while ((n = ::pread(fd, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

}  // namespace

FolderLock::FolderLock(fs::path path, const std::string& what) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw KaldorError("cannot open " + path_.string() + ": " + os_reason(errno));
  int result = 0;
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; only an
  // interrupted call is retried.
  while ((result = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (result != 0) {
    const int error = errno;
    const std::string holder = fd_text(fd_);
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
      throw KaldorError(what + " is being run now by " +
                        (holder.empty() ? std::string("another process") : holder_text(holder)) +
                        " (it holds " + path_.string() +
                        "); wait for it to end, or stop it, before running it here");
    }
    throw KaldorError("cannot lock " + path_.string() + ": " + os_reason(error));
  }
  // Held: whatever the file still holds was written by a process that died holding it.
  const std::string left = fd_text(fd_);
  // The destructor empties the file on release, so leftover text means the previous holder ended
  // without releasing it.
  if (!left.empty()) stale_holder_ = holder_text(left);
  const std::string mine = std::to_string(::getpid()) + " " + host_name() + "\n";
  // The file is truncated before writing at offset 0 so that a longer old line leaves no tail.
  if (::ftruncate(fd_, 0) != 0 ||
      ::pwrite(fd_, mine.data(), mine.size(), 0) != static_cast<ssize_t>(mine.size())) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    throw KaldorError("cannot write " + path_.string() + ": " + os_reason(error));
  }
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  // Emptied while still held, so that the next holder finds no dead holder's name; the file
  // stays (removing it would let a process waiting on the old file and one creating a new
  // file both hold "the" lock).
  [[maybe_unused]] const int ignored = ::ftruncate(fd_, 0);
  ::close(fd_);
}

bool lock_is_held(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Only EWOULDBLOCK counts as held, so a missing file or any other flock failure reads as not
  // held.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::size_t remove_leftover_parts(const fs::path& results,
                                  const std::function<bool(std::size_t)>& mine) {
  // The captured digits are the sample number, as in .000042.res.x.part.
  static const std::regex part(R"(\.([0-9]{6,})\.res\..*\.part)");
  std::size_t removed = 0;
  std::error_code ec;
  if (!fs::is_directory(results, ec)) return 0;
  for (const auto& entry : fs::directory_iterator(results, ec)) {
    std::smatch match;
    const std::string name = entry.path().filename().string();
    // Capping the number at 12 digits keeps it far inside the range of stoull, so a long name
    // cannot make it throw.
    if (!std::regex_match(name, match, part) || match[1].length() > 12) continue;
    if (!mine(static_cast<std::size_t>(std::stoull(match[1])))) continue;
    std::error_code gone;
    // A file that cannot be removed stays and is not counted.
    if (fs::remove(entry.path(), gone)) ++removed;
  }
  return removed;
}

Journal::Journal(fs::path path) : path_(std::move(path)) {
  // With O_APPEND, each write lands at the current end of the file.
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
  // A partial write loops for the rest; a write of 0 bytes or an error other than EINTR throws.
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
  // The removal error is ignored, and fd_ of -1 keeps the destructor from closing again.
  fs::remove(path_, ignored);
}

}  // namespace kaldor
