// The hidden file a writer fills before renaming it to the name asked for, so that nothing
// half-written is ever found under that name. Each writer gets a name of its own, created
// exclusively: the process id and the writing thread keep writers apart, and a name that
// exists already (a leftover, or a second writer of the same file on this thread) is passed
// over for the next. Header-only, like the rest of core/.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace kaldor {

struct PartFile {
  std::filesystem::path path;  // empty when none could be created
  int fd = -1;                 // open for writing, when created
  int error = 0;               // the system's error when none could be created
};

// Creates ".NAME.PID-THREAD-N.part" beside `target` (N from 0 up, the first that is free).
inline PartFile create_part_file(const std::filesystem::path& target) {
  const std::size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
  const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid()) +
                           "-" + std::to_string(thread % 1000000U);
  for (std::int32_t n = 0; n < 1000; ++n) {
    const std::filesystem::path path =
        target.parent_path() / (stem + "-" + std::to_string(n) + ".part");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {path, fd, 0};
    if (errno != EEXIST) return {{}, -1, errno};
  }
  return {{}, -1, EEXIST};
}

// Holds back, on the calling thread, the signals that end a program at a user's word
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT) while a file is written and renamed: one that comes
// meanwhile waits and acts once the file is whole, so that no half-written temporary file is
// left behind. Threads that never write such a file hold them back for good
// (hold_termination_signals_on_this_thread), so that the signals reach the writing thread.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld() {
    sigset_t held = termination_signals();
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~TerminationSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

  static sigset_t termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
  }

 private:
  sigset_t previous_;
};

inline void hold_termination_signals_on_this_thread() {
  const sigset_t held = TerminationSignalsHeld::termination_signals();
  ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

// Whether `target` names something that is there and is no regular file (a device, a pipe):
// such a file is written in place, never replaced by a renamed one.
inline bool names_special_file(const std::filesystem::path& target) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(target, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

}  // namespace kaldor
