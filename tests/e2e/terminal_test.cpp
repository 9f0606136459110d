// The real kaldor binary at a terminal: a pseudo-terminal stands in for the user, types each
// answer once the program has shown what it waits for, and keeps everything the terminal
// shows (the program's output, standard error and the echo of what was typed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kConduction =
    fs::path(KALDOR_SOURCE_DIR) / "tests" / "e2e" / "cases" / "run_screen_conduction" / "cond.dat";

// Ctrl-D: at the start of a line the terminal reports end of input.
constexpr const char* kEndOfInput = "\x04";

struct Keys {
  const char* after;  // what the terminal must show (since the last keys) before typing
  const char* typed;
};

struct TerminalCase {
  const char* name;
  std::vector<Keys> keys;
  // The terminal from the purpose prompt on, line ends as "\n".
  std::string shown;
  int status;
};

void PrintTo(const TerminalCase& c, std::ostream* out) {
  *out << c.name;
}

// What a session's program is started with besides its folder.
struct SessionSetup {
  // Variables set for the program (the port variables are otherwise unset).
  std::vector<std::pair<std::string, std::string>> environment;
  // A file that standard error goes to instead of the terminal (empty: the terminal).
  fs::path error_file;
};

// A program started on a pseudo-terminal in its own working folder.
class TerminalSession {
 public:
  explicit TerminalSession(const fs::path& folder, const SessionSetup& setup = {}) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // The child: no window, whatever the machine offers, and no device of the developer's.
      unsetenv("DISPLAY");
      for (const char* port : {"PRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2"}) {
        unsetenv(("KALDOR_" + std::string(port)).c_str());
      }
      for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
      if (!setup.error_file.empty()) {
        const int file = open(setup.error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || dup2(file, STDERR_FILENO) < 0) _exit(127);
      }
      if (chdir(folder.c_str()) == 0) execl(KALDOR_BINARY, KALDOR_BINARY, nullptr);
      _exit(127);
    }
  }
  ~TerminalSession() {
    stop();
    if (master_ >= 0) close(master_);
  }
  // Ends the program by its process id, if it still runs, and waits for it: a long run goes
  // on writing pages into its folder until then.
  void stop() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
    }
  }
  bool started() const { return pid_ > 0; }

  // Reads until `text` has been shown after position `from` of the screen (line ends as
  // "\n"); false on timeout or when the program has ended first.
  bool wait_for(const std::string& text, std::size_t& from) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::size_t found = screen_.find(text, from);
      if (found != std::string::npos) {
        from = found + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline || !read_some(deadline)) return false;
    }
  }
  void type(const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
      const ssize_t n = write(master_, keys.data() + done, keys.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // Reads to the end and returns the exit status (-1 when the program did not end).
  int finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (read_some(deadline)) {
    }
    int raw = 0;
    if (waitpid(pid_, &raw, 0) != pid_) return -1;
    reaped_ = true;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // The screen, with the terminal's "\r\n" as "\n".
  const std::string& screen() const { return screen_; }
  // Everything the terminal was sent, carriage returns included.
  const std::string& raw() const { return raw_; }

 private:
  // False once the program has closed the terminal, or at the deadline.
  bool read_some(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{master_, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: the program has closed its end
    raw_.append(buffer, static_cast<std::size_t>(n));
    for (ssize_t k = 0; k < n; ++k) {
      if (buffer[k] != '\r') screen_ += buffer[k];
    }
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string screen_;
  std::string raw_;
};

const char* kRunQuestionsShown =
    " Enter data file (filename.ext): cond.dat\n"
    " Enter total length of time (FP): 100.\n"
    " Enter number of recorded intervals (INT): 1\n"
    " Enter number of time sub-steps (INT): 20\n"
    " Do you want...\n"
    "   stream lines (3), velocities (2), both (1)      or neither (0)? 0\n"
    "   surface heat flow plots ? (Yes=1, No=0) 0\n"
    "   temperature vs. time plot ? (Yes=1, No=0) 0\n"
    " Enter the OUTPUT file (filename.ext): cond.res\n";

std::vector<Keys> run_questions() {
  return {{"(filename.ext): ", "cond.dat\n"},
          {"(FP): ", "100.\n"},
          {"(INT): ", "1\n"},
          {"(INT): ", "20\n"},
          {"neither (0)? ", "0\n"},
          {"(Yes=1, No=0) ", "0\n"},
          {"(Yes=1, No=0) ", "0\n"},
          {"(filename.ext): ", "cond.res\n"}};
}

std::vector<TerminalCase> cases() {
  std::vector<Keys> at_wait = {{"device: ", "99\n"}, {"kaldor=0): ", "0\n"}, {"<RETURN>\n", "\n"}};
  for (const Keys& k : run_questions()) at_wait.push_back(k);
  at_wait.push_back({"Please press <return> to continue.", kEndOfInput});
  return {
      {"disk_question_shown_again_then_end_of_input_at_a_prompt",
       {{"device: ", "99\n"},
        {"kaldor=0): ", "0\n"},
        {"<RETURN>\n", "q\n"},
        {"<RETURN>\n", "\n"},
        {"(filename.ext): ", kEndOfInput}},
       " Enter purpose (plot old file=1,kaldor=0): 0\n"
       "\n"
       "Put disk with data file into drive A\n"
       "  then hit <RETURN>\n"
       "q\n"
       " \"q\" is not a whole number; please answer again.\n"
       "Put disk with data file into drive A\n"
       "  then hit <RETURN>\n"
       "\n"
       "\n"
       " Enter data file (filename.ext): \n"
       "kaldor: input ended before the answer to \"Enter data file (filename.ext):\"\n",
       1},
      {"end_of_input_at_the_disk_question",
       {{"device: ", "99\n"}, {"kaldor=0): ", "1\n"}, {"<RETURN>\n", kEndOfInput}},
       " Enter purpose (plot old file=1,kaldor=0): 1\n"
       "\n"
       "Put disk with data file into drive A\n"
       "  then hit <RETURN>\n"
       "kaldor: input ended before the answer to \"Put disk with data file into drive A  then "
       "hit <RETURN>\"\n",
       1},
      {"end_of_input_at_a_page_wait", at_wait,
       (std::string(" Enter purpose (plot old file=1,kaldor=0): 0\n"
                    "\n"
                    "Put disk with data file into drive A\n"
                    "  then hit <RETURN>\n"
                    "\n"
                    "\n") +
        kRunQuestionsShown +
        " READY TO DISPLAY OUTPUT.\n"
        " Please press <return> to continue.\n"
        " Page written: cond_001_temperatures.png, cond_001_temperatures.svg\n"
        " Press <return> to continue.\n"
        "\n"
        "\n"
        " Temperatures and stream function values are recorded\n"
        "             in the file :cond.res    \n"
        "\n"
        "\n"
        "Stop - Program terminated.\n"),
       0},
  };
}

class AtATerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(AtATerminal, ShowsWhatTheUserTypedAndEndsEveryLine) {
  const TerminalCase& c = GetParam();
  const fs::path work = fs::temp_directory_path() / ("kaldor_terminal_" + std::string(c.name) +
                                                     "_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy_file(kConduction, work / "cond.dat");

  TerminalSession session(work);
  ASSERT_TRUE(session.started());
  std::size_t from = 0;
  for (const Keys& k : c.keys) {
    ASSERT_TRUE(session.wait_for(k.after, from))
        << "the terminal never showed [" << k.after << "]:\n"
        << session.screen();
    session.type(k.typed);
  }
  EXPECT_EQ(session.finish(), c.status) << session.screen();

  // From the purpose prompt on, exactly.
  const std::string screen = session.screen();
  const std::size_t purpose = screen.find(" Enter purpose");
  ASSERT_NE(purpose, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(purpose), c.shown);
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtATerminal, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A run of the cell model on the printer long enough to compute for more than a second:
// every interval ends with a page.
const fs::path kCell = fs::path(KALDOR_SOURCE_DIR) / "examples" / "cell.dat";
const std::vector<Keys> kLongRun = {{"device: ", "1\n"},
                                    {"I/O port: ", "0\n"},
                                    {"kaldor=0): ", "0\n"},
                                    {"<RETURN>\n", "\n"},
                                    {"(filename.ext): ", "cell.dat\n"},
                                    {"(FP): ", "2000.\n"},
                                    {"(INT): ", "120\n"},
                                    {"(INT): ", "30000\n"},
                                    {"neither (0)? ", "0\n"},
                                    {"(Yes=1, No=0) ", "0\n"},
                                    {"(Yes=1, No=0) ", "0\n"},
                                    {"(filename.ext): ", "cell.res\n"}};
constexpr const char* kProgress = "sub-steps done";

fs::path fresh_folder(const std::string& name) {
  const fs::path work =
      fs::temp_directory_path() / ("kaldor_terminal_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  return work;
}

TEST(AtATerminal, ALongRunShowsItsProgressAndClearsItBeforeThePages) {
  const fs::path work = fresh_folder("progress");
  fs::copy_file(kCell, work / "cell.dat");
  TerminalSession session(work);
  ASSERT_TRUE(session.started());
  std::size_t from = 0;
  for (const Keys& k : kLongRun) {
    ASSERT_TRUE(session.wait_for(k.after, from)) << session.screen();
    session.type(k.typed);
  }
  // After about a second of computing the line appears; the page of its interval comes on a
  // clean line: the progress line is written over with blanks first.
  ASSERT_TRUE(session.wait_for(kProgress, from)) << session.screen();
  ASSERT_TRUE(session.wait_for(" Page written:", from)) << session.screen();
  const std::string& raw = session.raw();
  const std::size_t page = raw.rfind(" Page written:");
  const std::size_t line_start = raw.rfind("\rkaldor: interval ", page);
  ASSERT_NE(line_start, std::string::npos) << raw;
  // The last line written, without the blanks that wrote over a longer one before it.
  std::string line = raw.substr(line_start + 1, raw.find('\r', line_start + 1) - line_start - 1);
  line.erase(line.find_last_not_of(' ') + 1);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("kaldor: interval [0-9]+ of 120, [0-9]+ of 3600000 sub-steps done, "
                       "(about [0-9].* left|under 1 s left|[0-9]+ s so far)")))
      << line;
  EXPECT_EQ(raw.substr(page - line.size() - 3, line.size() + 3),
            "\r\r" + std::string(line.size(), ' ') + "\r")
      << "the line was not cleared before the page's message";
  // The program is stopped by its process id (the rest of the run shows nothing new), before
  // its folder goes.
  session.stop();
  fs::remove_all(work);
}

TEST(AtATerminal, ALongRunShowsNoProgressWhenStandardErrorIsAFile) {
  const fs::path work = fresh_folder("progress_to_file");
  fs::copy_file(kCell, work / "cell.dat");
  TerminalSession session(work, {{}, work / "stderr.txt"});
  ASSERT_TRUE(session.started());
  std::size_t from = 0;
  for (const Keys& k : kLongRun) {
    ASSERT_TRUE(session.wait_for(k.after, from)) << session.screen();
    session.type(k.typed);
  }
  // Well past the second after which a terminal would show the line, and a page after that.
  const auto computing = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - computing < std::chrono::milliseconds(2000)) {
    ASSERT_TRUE(session.wait_for(" Page written:", from)) << session.screen();
  }
  ASSERT_TRUE(session.wait_for(" Page written:", from)) << session.screen();
  EXPECT_EQ(session.raw().find(kProgress), std::string::npos);
  std::ifstream error_file(work / "stderr.txt");
  const std::string errors((std::istreambuf_iterator<char>(error_file)),
                           std::istreambuf_iterator<char>());
  // Only the notes at the start of the run (the body's contact with its host), whole lines.
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.starts_with("kaldor: note: ")) << line;
  }
  EXPECT_EQ(errors.find('\r'), std::string::npos);
  session.stop();
  fs::remove_all(work);
}

TEST(AtATerminal, APlotterPageIsWrittenAndSentBeforeTheConsoleSaysItIsComplete) {
  const fs::path work = fresh_folder("plotter_order");
  fs::copy_file(kConduction, work / "cond.dat");
  TerminalSession session(work, {{{"KALDOR_COM1", "/nonexistent/kaldor_plotter"}}, {}});
  ASSERT_TRUE(session.started());
  std::size_t from = 0;
  std::vector<Keys> keys = {
      {"device: ", "20\n"}, {"I/O port: ", "9600\n"}, {"kaldor=0): ", "0\n"}, {"<RETURN>\n", "\n"}};
  for (const Keys& k : run_questions()) keys.push_back(k);
  for (const Keys& k : keys) {
    ASSERT_TRUE(session.wait_for(k.after, from)) << session.screen();
    session.type(k.typed);
  }
  ASSERT_TRUE(session.wait_for(" Press <return> to continue.", from)) << session.screen();
  session.type("\n");
  EXPECT_EQ(session.finish(), 1) << session.screen();
  // The page's files, then the port's failure, then the plotter's texts and its wait.
  const std::string& screen = session.screen();
  const std::size_t start = screen.find(" Page written:");
  ASSERT_NE(start, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(start, screen.find("\n\n", start) + 1 - start),
            " Page written: cond_001_temperatures.hpgl, cond_001_temperatures.svg\n"
            "kaldor: cannot send page cond_001_temperatures.hpgl to /nonexistent/kaldor_plotter "
            "(KALDOR_COM1): cannot open: No such file or directory; the run goes on without the "
            "port\n"
            " PLOT COMPLETE. MOUNT NEXT PAGE.\n"
            " Press <return> to continue.\n");
  fs::remove_all(work);
}

}  // namespace
