// The kaldor-export binary stopped or starved while it writes: SIGINT and SIGTERM sent by
// the test in the middle of an export, a file-size limit (SIGXFSZ unless the program
// handles it) and a full disk (a small tmpfs mounted in a mount namespace of the test's
// own). Each ends with no temporary file and no dataset without its collection left, and
// the two write failures with a message naming the file and the system's reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "export_fixtures.h"
#include "test_folder.h"

namespace kaldor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A four-line model (one layer, 300 C at the base) and its conduction results file.
constexpr const char* kModel =
    " 10.000  30.000  300.0  0.30  3  0\n   1\n 10.000  5.0 0.22 2.60\n 1.00 1.00 1.00\n";

void write_conduction_results(const fs::path& path, std::int32_t intervals) {
  const auto model = converted(kModel);
  write_results_file(path, kModel, intervals, 1000.0F * static_cast<float>(intervals),
                     [&](std::int32_t) { return conduction_fields(*model); });
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names in a folder, sorted; none when it does not exist. Throws nothing (a forked
// child calls it, which must never go back into the test program).
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator entry(dir, ec), end; !ec && entry != end; entry.increment(ec)) {
    names.push_back(entry->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Ends a child that is still running when the test leaves early (a failed assertion).
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ~ChildGuard() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  // The child has been waited for.
  void reaped() { pid_ = -1; }

 private:
  pid_t pid_;
};

// In a forked child: the signals the export handles back at their defaults, standard
// output to /dev/null, standard error to err_file; then kaldor-export with args.
[[noreturn]] void exec_export(const std::vector<std::string>& args, const fs::path& err_file) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int signal_number : {SIGINT, SIGTERM, SIGXFSZ}) ::signal(signal_number, SIG_DFL);
  const int null_fd = ::open("/dev/null", O_WRONLY);
  const int err_fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (null_fd < 0 || err_fd < 0) ::_exit(126);
  ::dup2(null_fd, STDOUT_FILENO);
  ::dup2(err_fd, STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(KALDOR_EXPORT_BINARY));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(KALDOR_EXPORT_BINARY, argv.data());
  ::_exit(127);
}

// Waits for a child, at most a minute (then kills it); its wait status.
int wait_for(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "kaldor-export did not end within a minute";
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  return status;
}

// How an export under a condition the child sets up ended.
struct Outcome {
  bool set_up = true;             // false: the condition could not be made here
  int exit_status = -1;           // -1 when a signal ended it
  int signal = 0;                 // the signal that ended it, or 0
  std::string err;                // its standard error
  std::vector<std::string> left;  // the output folder's names afterwards
};

constexpr int kCannotSetUp = 77;

// Runs kaldor-export in a child that first calls set_up (false: the condition cannot be
// made here) and afterwards lists out_dir, which may exist only inside the child's own
// mount namespace.
Outcome run_export_under(const std::function<bool()>& set_up, const std::vector<std::string>& args,
                         const fs::path& out_dir, const fs::path& scratch) {
  const fs::path err_file = scratch / "stderr.txt";
  const fs::path listing = scratch / "listing.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    if (!set_up()) ::_exit(kCannotSetUp);
    const pid_t exporter = ::fork();
    if (exporter == 0) exec_export(args, err_file);
    int status = 0;
    ::waitpid(exporter, &status, 0);
    std::ofstream names(listing);
    for (const std::string& name : names_in(out_dir)) names << name << '\n';
    names.close();
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  const int status = wait_for(child);
  Outcome outcome;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
  if (code == kCannotSetUp) {
    outcome.set_up = false;
    return outcome;
  }
  if (code > 128) {
    outcome.signal = code - 128;
  } else {
    outcome.exit_status = code;
  }
  outcome.err = read_text(err_file);
  std::istringstream names(read_text(listing));
  for (std::string name; std::getline(names, name);) outcome.left.push_back(name);
  return outcome;
}

// SIGINT or SIGTERM while the export waits for the rest of its results file (a FIFO the
// test holds open): the long table's temporary file is removed, nothing else of the export
// is left (the NetCDF file is still in memory), and the signal still ends the program.
TEST(ExportProcess, SigintAndSigtermRemoveTheTemporaryFiles) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    TestFolder folder{"kaldor_export_signal_"};
    write_conduction_results(folder / "whole.res", 2);
    const fs::path fifo = folder / "live.res";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path out_dir = folder / "out";
    const pid_t pid = ::fork();
    if (pid == 0) {
      exec_export({"--format", "all", "--out", out_dir.string(), fifo.string()},
                  folder / "stderr.txt");
    }
    ChildGuard guard(pid);

    // 1. The header and the interval count, then nothing: the export waits for block 1.
    int fd = -1;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);  // until the export has opened it
    }
    ASSERT_GE(fd, 0) << "kaldor-export never opened its results file";
    const std::string whole = read_text(folder / "whole.res");
    std::size_t head = 0;
    for (int line = 0; line < 5; ++line) head = whole.find('\n', head) + 1;
    ASSERT_EQ(::write(fd, whole.data(), head), static_cast<ssize_t>(head));

    // 2. Once the long table's temporary file exists, the signal.
    auto temporaries = [&] {
      std::vector<std::string> found;
      if (fs::exists(out_dir)) {
        for (const std::string& name : names_in(out_dir)) {
          if (name.ends_with(".part")) found.push_back(name);
        }
      }
      return found;
    };
    while (temporaries().empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(temporaries().size(), 1U) << "the export did not start its table";
    ASSERT_EQ(::kill(pid, signal_number), 0);
    const int status = wait_for(pid);
    guard.reaped();
    ::close(fd);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(names_in(out_dir), std::vector<std::string>{});
  }
}

// A file-size limit stops the write that reaches it; the message names the file and the
// reason, and nothing is left (the datasets written go with their series).
TEST(ExportProcess, AFileSizeLimitNamesTheFileThatCouldNotBeWritten) {
  struct Case {
    const char* format;
    const char* failing;  // the file whose write reaches the limit first
  };
  for (const Case& c : {Case{"vtk,csv", "cond.csv"}, Case{"netcdf", "cond.nc"}}) {
    SCOPED_TRACE(c.format);
    TestFolder folder{"kaldor_export_limit_"};
    write_conduction_results(folder / "cond.res", 6);
    const fs::path out_dir = folder / "out";
    // 64 KB: every dataset (42 KB) fits, the long table (about 200 KB) and the NetCDF file
    // (about 95 KB) do not.
    const Outcome outcome = run_export_under(
        [] {
          const rlimit limit{64 * 1024, 64 * 1024};
          return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        {"--format", c.format, "--out", out_dir.string(), (folder / "cond.res").string()}, out_dir,
        folder.path());
    ASSERT_TRUE(outcome.set_up);
    EXPECT_EQ(outcome.signal, 0) << "ended by signal " << outcome.signal;
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.err, "kaldor-export: cannot write " + (out_dir / c.failing).string() +
                               ": File too large\n");
    EXPECT_EQ(outcome.left, std::vector<std::string>{});
  }
}

// A disk that fills up in the middle of the export: a 64 KB tmpfs, mounted on the output
// folder in a mount namespace of the child's own (skipped where namespaces are not
// permitted).
TEST(ExportProcess, AFullDiskNamesTheReason) {
  for (const char* format : {"vtk,csv", "netcdf"}) {
    SCOPED_TRACE(format);
    TestFolder folder{"kaldor_export_full_"};
    write_conduction_results(folder / "cond.res", 6);
    const fs::path out_dir = folder / "out";
    fs::create_directories(out_dir);
    const Outcome outcome = run_export_under(
        [&] {
          return ::unshare(CLONE_NEWNS) == 0 &&
                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount("tmpfs", out_dir.c_str(), "tmpfs", 0, "size=64k") == 0;
        },
        {"--format", format, "--out", out_dir.string(), (folder / "cond.res").string()}, out_dir,
        folder.path());
    if (!outcome.set_up) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_TRUE(std::regex_match(outcome.err,
                                 std::regex("kaldor-export: cannot write " + out_dir.string() +
                                            "/cond[_0-9]*\\.[a-z]+: No space left on device\n")))
        << outcome.err;
    EXPECT_EQ(outcome.left, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kaldor::test
