// The real kaldor-sweep: its results files are the console's and its numbers kaldor-export's,
// a study killed with SIGKILL continues where it stopped, the progress shows on a terminal
// only, and the exit status says whether every sample ran.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sweep_fixtures.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

// Outcome of one run_in call; status is -1 when the shell did not exit normally (for instance when
// a signal ended it), otherwise its exit code.
struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program with its arguments in folder, standard input empty, and waits for it.
Finished run_in(const fs::path& folder, const std::vector<std::string>& command,
                const std::string& input = "") {
  // The input goes through a file, so the program reads exactly this text and then end of file; an
  // empty input means it sees end of file at once.
  test::write_file(folder / ".stdin", input);
  // Each word is put in single quotes so that spaces and non-ASCII bytes in paths reach the
  // program unchanged, and the shell runs it inside folder.
  std::string line = "cd '" + folder.string() + "' &&";
  for (const std::string& word : command) line += " '" + word + "'";
  line += " < .stdin > .stdout 2> .stderr";
  // std::system runs the line through the shell, so status is that of the shell, which is the
  // program's own status because the program is the last command.
  const int status = std::system(line.c_str());
  Finished finished;
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  finished.out = test::file_text(folder / ".stdout");
  finished.err = test::file_text(folder / ".stderr");
  return finished;
}

// count runs of the convection cell, each of `substeps` sub-steps in two intervals.
std::string many_samples(std::int32_t count, std::int32_t substeps) {
  // Header of the design table; each following row is one sample.
  std::string text = "permeability,years,intervals,substeps\n";
  for (std::int32_t n = 0; n < count; ++n) {
    // The permeability cycles through eight values: for n = 3, 0.5 + 0.75 = 1.25 and to_string
    // gives "1.250000", cut to "1.25"; the row reads "1.25,530,2,20". Years rise by 10 per sample,
    // so no two rows are equal.
    text += std::to_string(0.5 + 0.25 * (n % 8)).substr(0, 4) + "," + std::to_string(500 + 10 * n) +
            ",2," + std::to_string(substeps) + "\n";
  }
  return text;
}

// The console is fed its answers on standard input and saves cell.res; the sweep then runs the
// same model from a one-row design, and both files must match byte for byte.
TEST(SweepProgram, KeptResultsAreTheConsolesFilesAndTheNumbersKaldorExports) {
  test::TestFolder folder("sweep_program_");
  fs::copy_file(test::example_path("cell.dat"), folder / "cell.dat");
  // The console, on a device that writes no pages.
  const Finished console = run_in(folder.path(), {KALDOR_BINARY},
                                  "7\n0\n0\n\ncell.dat\n2000.\n4\n50\n0\n0\n0\ncell.res\n");
  // A failed console run would make every later comparison meaningless, so the test stops here.
  ASSERT_EQ(console.status, 0) << console.err;

  // The row's values 2000, 4 and 50 also appear among the console's answers, so both runs compute
  // the same case.
  test::write_file(folder / "design.csv", "years,intervals,substeps\n2000,4,50\n");
  const Finished sweep = run_in(folder.path(), {KALDOR_SWEEP_BINARY, "--keep-results", "--out",
                                                "study", "cell.dat", "design.csv"});
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  // The summary line on standard output counts the one sample in each outcome.
  EXPECT_EQ(sweep.out, "study/runs.csv: 1 sample, 1 ok, 0 refused, 0 broke_down\n");
  EXPECT_EQ(sweep.err, "");
  // With --keep-results each sample's results file is kept under results/, named by its sample
  // number in six digits.
  EXPECT_EQ(test::file_text(folder / "study" / "results" / "000000.res"),
            test::file_text(folder / "cell.res"));

  // kaldor-export turns the console's results into a summary table in export/.
  const Finished exported =
      run_in(folder.path(), {KALDOR_EXPORT_BINARY, "--out", "export", "cell.res"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string summary = test::file_text(folder / "export" / "cell_summary.csv");
  const std::string runs = test::file_text(folder / "study" / "runs.csv");
  // For each listed column, the runs table's single row must equal the last row of the export
  // summary.
  for (const char* column : {"rayleigh", "nusselt", "t_min_C", "t_max_C", "psi_max_abs_cm2_s",
                             "speed_max_cm_yr", "surface_heat_flow_mean_hfu"}) {
    EXPECT_EQ(test::column_of(runs, column),
              std::vector<std::string>{test::column_of(summary, column).back()})
        << column;
  }
}

// A reference study is run to the end, then the same design is run again, killed, and resumed; the
// resumed table must equal the reference apart from wall times.
TEST(SweepProgram, AStudyKilledMidwayContinuesWhereItStopped) {
  test::TestFolder folder("sweep_program_");
  // Ten short runs, then two long ones, during which the study is killed.
  std::string design = many_samples(10, 20);
  // Two rows with 800 sub-steps each take much longer than the first ten, which leaves the kill
  // time to land while they run.
  design += "1.5,2000,2,800\n1.75,2000,2,800\n";
  test::write_file(folder / "design.csv", design);
  const std::string base = test::example_path("cell.dat");
  // Reference study in clean/, run without interruption.
  const Finished clean = run_in(
      folder.path(), {KALDOR_SWEEP_BINARY, "--jobs", "2", "--out", "clean", base, "design.csv"});
  ASSERT_EQ(clean.status, 0) << clean.err;

  // Killed once a few rows are in its journal.
  const pid_t child = fork();
  // Child side: standard output goes to /dev/null so the test's console stays quiet, while
  // standard error is kept.
  if (child == 0) {
    if (chdir(folder.path().c_str()) == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl(KALDOR_SWEEP_BINARY, KALDOR_SWEEP_BINARY, "--jobs", "2", "--out", "killed",
            base.c_str(), "design.csv", nullptr);
    }
    // Reached only if chdir or execl failed; _exit leaves without running the test process's exit
    // handlers in the child.
    _exit(127);
  }
  const fs::path journal = folder / "killed" / "runs.journal";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t rows = 0;
  // Polls the journal until it holds three newline-ended lines or 30 seconds pass; a journal not
  // yet written reads as empty text.
  while (rows < 3 && std::chrono::steady_clock::now() < deadline) {
    const std::string text = test::file_text(journal);
    rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // SIGKILL cannot be caught, so the sweep gets no chance to tidy up: the journal stays and no
  // table is written.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // A sweep that finished on its own exited instead of being signalled, and the rest of the test
  // would then check nothing about resuming.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the study ended before it could be killed";
  EXPECT_FALSE(fs::exists(folder / "killed" / "runs.csv"));
  const std::string kept = test::file_text(journal);
  // Only whole lines are kept, since the kill may have cut the last one; with no newline at all,
  // rfind gives npos, npos + 1 wraps to 0, and nothing is kept.
  const std::string whole_rows = kept.substr(0, kept.rfind('\n') + 1);

  // Same command and folder as the killed run, so the sweep takes it as the same study.
  const Finished resumed = run_in(
      folder.path(), {KALDOR_SWEEP_BINARY, "--jobs", "2", "--out", "killed", base, "design.csv"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  // The killed study's lock is taken over, saying from whom.
  EXPECT_NE(resumed.err.find("kaldor-sweep: note: took over killed/runs.lock from process " +
                             std::to_string(child)),
            std::string::npos)
      << resumed.err;
  // Wall times differ from run to run, so both tables are compared with that column emptied.
  const std::string table = test::file_text(folder / "killed" / "runs.csv");
  EXPECT_EQ(test::without_wall_times(table),
            test::without_wall_times(test::file_text(folder / "clean" / "runs.csv")));
  // Every row finished before the kill is in the table as it was written.
  std::size_t start = 0;
  // Walks whole_rows one line at a time, each taken with its newline, and looks for it unchanged
  // in the final table.
  for (std::size_t end = whole_rows.find('\n'); end != std::string::npos;
       start = end + 1, end = whole_rows.find('\n', start)) {
    EXPECT_NE(table.find(whole_rows.substr(start, end - start + 1)), std::string::npos);
  }
  // The journal is removed once the table is written.
  EXPECT_FALSE(fs::exists(journal));
}

// Two sweeps started at once into one folder: the second is refused, naming the first, and the
// first's rows are its own. The first is held stopped (SIGSTOP) while the second runs, so that
// it is still running however long the second takes to start; its last sample, some tenths of
// a second, leaves the time to stop it once its lock is seen.
TEST(SweepProgram, ASecondSweepIntoAFolderInUseIsRefused) {
  // Design of three samples, numbered 0 to 2; the third, four intervals of 50000 sub-steps, is the
  // long one.
  test::TestFolder folder("sweep_program_");
  test::write_file(folder / "design.csv", many_samples(2, 20) + "1.5,2000,4,50000\n");
  const std::string base = test::example_path("cell.dat");
  // Child side: both output streams go to /dev/null, and with --jobs 1 the samples run one after
  // another.
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.path().c_str()) == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(KALDOR_SWEEP_BINARY, KALDOR_SWEEP_BINARY, "--jobs", "1", "--out", "busy", base.c_str(),
            "design.csv", nullptr);
    }
    _exit(127);
  }
  const fs::path lock = folder / "busy" / "runs.lock";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The lock file holds text once the first sweep has claimed the folder; after 30 seconds the
  // test goes on regardless.
  while (test::file_text(lock).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The first sweep is frozen with its lock held, so it counts as running for as long as the
  // second one needs.
  ASSERT_EQ(kill(child, SIGSTOP), 0);
  int status = 0;
  // WUNTRACED makes waitpid report the stop, not only an exit.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the first sweep ended before it could be held: " << status;
  const Finished second = run_in(
      folder.path(), {KALDOR_SWEEP_BINARY, "--jobs", "1", "--out", "busy", base, "design.csv"});
  // Resumed only after the second sweep has ended, so the two never run at the same time.
  ASSERT_EQ(kill(child, SIGCONT), 0);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Exit status 1 marks a study that could not run, as against 2 for a wrong command line.
  EXPECT_EQ(second.status, 1) << second.err;
  // rfind(text, 0) == 0 means the message starts with that text.
  EXPECT_EQ(second.err.rfind("kaldor-sweep: the study in busy is being run now by process " +
                                 std::to_string(child),
                             0),
            0U)
      << second.err;
  // The first sweep's three samples are all in its table, in order, despite the second sweep's
  // attempt.
  EXPECT_EQ(test::column_of(test::file_text(folder / "busy" / "runs.csv"), "sample"),
            (std::vector<std::string>{"0", "1", "2"}));
  // After a normal end the lock holds nothing; a missing file also reads as empty text.
  EXPECT_EQ(test::file_text(lock), "");
}

// Records damaged by hand or by a disk: a count that is no count ends the merge at once.
TEST(SweepProgram, AMergeOfADamagedRecordEndsSayingSo) {
  test::TestFolder folder("sweep_program_");
  const std::string base = test::example_path("cell.dat");
  test::write_file(folder / "ok.csv", "permeability,years\n1,300\n2,300\n");
  // A single task of a one-task split writes its record study_task_0.json into s/.
  const Finished task = run_in(folder.path(), {KALDOR_SWEEP_BINARY, "--task", "0", "--tasks", "1",
                                               "--out", "s", base, "ok.csv"});
  ASSERT_EQ(task.status, 0) << task.err;
  const std::string record = test::file_text(folder / "s" / "study_task_0.json");
  // at marks the twelve characters of "\"samples\": 2" (9 for the quoted key, 2 for ": ", 1 for
  // the digit) that each loop replaces.
  const std::size_t at = record.find("\"samples\": 2");
  ASSERT_NE(at, std::string::npos) << record;
  // Negative, zero, fractional, exponent, non-finite, too-large, quoted and null counts; every one
  // must be refused as not a study record.
  for (const char* samples : {"-1", "0", "1e300", "nan", "NaN", "2.5", "1e2",
                              "99999999999999999999999", "\"2\"", "null"}) {
    std::string damaged = record;
    damaged.replace(at, 12, std::string("\"samples\": ") + samples);
    test::write_file(folder / "s" / "study_task_0.json", damaged);
    const Finished merged =
        run_in(folder.path(), {"timeout", "30", KALDOR_SWEEP_BINARY, "--merge", "s"});
    EXPECT_EQ(merged.status, 1) << samples << "\n" << merged.err;
    EXPECT_NE(merged.err.find("s/study_task_0.json: not a study record"), std::string::npos)
        << samples << "\n"
        << merged.err;
  }
  // Counts a record may hold but no study has: the merge says what is wrong and ends.
  const std::string split = ",\n  \"task\": 0,\n  \"tasks\": 1";
  struct Claim {
    const char* samples;
    const char* message;
  };
  // The first claim is a count the record's rows cannot fill, so the merge names the samples it
  // lacks; the second claims task 0 of 2147483647 tasks, under which sample 1 does not belong to
  // task 0.
  for (const Claim& c : {Claim{"9223372036854775807", "samples 2, 3, 4"},
                         Claim{"2, \"task\": 0, \"tasks\": 2147483647",
                               "sample 1 is not one of task 0's samples"}}) {
    std::string claimed = record;
    claimed.replace(at, 12, std::string("\"samples\": ") + c.samples);
    // The second claim brings its own task and tasks, so the record's original pair is cut out and
    // each key appears only once.
    if (std::string(c.samples).find("tasks") != std::string::npos) {
      claimed.erase(claimed.find(split), split.size());
    }
    test::write_file(folder / "s" / "study_task_0.json", claimed);
    const Finished merged =
        run_in(folder.path(), {"timeout", "30", KALDOR_SWEEP_BINARY, "--merge", "s"});
    EXPECT_EQ(merged.status, 1) << c.samples << "\n" << merged.err;
    EXPECT_NE(merged.err.find(c.message), std::string::npos) << c.samples << "\n" << merged.err;
  }
}

// More threads than the machine runs at once gain nothing and, under a memory limit, cannot
// all be had: the count is cut to the machine's, with a message.
TEST(SweepProgram, JobsBeyondTheMachineAreCutWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  // The memory limit below would stop a sanitized binary before it runs.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit this test sets";
#endif
  test::TestFolder folder("sweep_program_");
  test::write_file(folder / "ok.csv", "permeability,years\n1,300\n2,300\n1.5,300\n");
  // ulimit -v caps the virtual memory of the shell and the sweep; exec makes the sweep's exit
  // status the shell's.
  test::write_file(folder / "limited.sh",
                   "ulimit -v 1000000; exec '" + std::string(KALDOR_SWEEP_BINARY) +
                       "' --jobs 100000 --out s '" + test::example_path("cell.dat") + "' ok.csv\n");
  // The run must still succeed with all three samples once the thread count is cut.
  const Finished finished = run_in(folder.path(), {"sh", "limited.sh"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.err.rfind("kaldor-sweep: --jobs 100000 is more than the ", 0), 0U)
      << finished.err;
  EXPECT_NE(finished.err.find(" threads this machine runs at once; running "), std::string::npos);
  EXPECT_EQ(finished.out, "s/runs.csv: 3 samples, 3 ok, 0 refused, 0 broke_down\n");
}

TEST(SweepProgram, ProgressShowsOnATerminalOnly) {
  test::TestFolder folder("sweep_program_");
  test::write_file(folder / "design.csv", many_samples(12, 20));
  const std::string base = test::example_path("cell.dat");
  const Finished piped =
      run_in(folder.path(), {KALDOR_SWEEP_BINARY, "--out", "piped", base, "design.csv"});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");

  int master = -1;
  // forkpty gives the child a pseudo-terminal as its standard streams, so the sweep sees a
  // terminal, and the test reads everything it writes through master.
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(folder.path().c_str()) == 0) {
      execl(KALDOR_SWEEP_BINARY, KALDOR_SWEEP_BINARY, "--out", "terminal", base.c_str(),
            "design.csv", nullptr);
    }
    _exit(127);
  }
  ASSERT_GT(child, 0);
  std::string screen;
  char buffer[4096];
  // Reads until read returns 0 or an error, which is how the master side reports that the child's
  // side has closed.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, n);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Each progress line begins with a carriage return, so it overwrites the one before on the
  // terminal.
  EXPECT_NE(screen.find("\rkaldor-sweep: 0 of 12 samples, 0 not ok"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\rkaldor-sweep: 12 of 12 samples, 0 not ok, "), std::string::npos)
      << screen;
  // Running on a terminal changes only what is shown, not the table.
  EXPECT_EQ(test::without_wall_times(test::file_text(folder / "terminal" / "runs.csv")),
            test::without_wall_times(test::file_text(folder / "piped" / "runs.csv")));
}

// A study in a folder named outside ASCII: its record holds the names as the characters
// they are (Python's json reads them back unchanged), and a second run takes the folder as
// its own study.
TEST(SweepProgram, AFolderNamedInUtf8IsRecordedAsNamed) {
  test::TestFolder folder("sweep_program_");
  // Non-ASCII folder and file names, given as UTF-8 bytes, including a space in the output
  // folder's name.
  const std::string studies = "\xc3\x89tudes";  // É
  const std::string out = studies + "/\xe6\xb8\xa9\xe5\xba\xa6 \xc3\xa9t\xc3\xa9";
  const std::string design = studies +
                             "/plan \xc3\xa0 l\xc3\xa9"
                             "cole.csv";
  fs::create_directories(folder / studies);
  test::write_file(folder / design, "permeability,years\n1,300\n");
  const std::vector<std::string> command = {KALDOR_SWEEP_BINARY, "--out", out,
                                            test::example_path("cell.dat"), design};
  const Finished first = run_in(folder.path(), command);
  ASSERT_EQ(first.status, 0) << first.err;

  // Python's json reads the record as UTF-8 and prints the command line and design file name, one
  // per line, as UTF-8 bytes.
  const Finished read =
      run_in(folder.path(), {"/usr/bin/python3", "-c",
                             "import json, sys\n"
                             "record = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
                             "sys.stdout.buffer.write(chr(10).join(record[\"command_line\"] + "
                             "[record[\"design_file\"]]).encode(\"utf-8\"))",
                             out + "/study.json"});
  ASSERT_EQ(read.status, 0) << read.err;
  // The record's first word is the program's name, not the path it was started from.
  std::string expected = "kaldor-sweep";
  for (std::size_t n = 1; n < command.size(); ++n) expected += "\n" + command[n];
  EXPECT_EQ(read.out, expected + "\n" + design);

  // The same command again must find the folder to be its own study and run without any message.
  const Finished again = run_in(folder.path(), command);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
}

TEST(SweepProgram, TheExitStatusSaysWhetherEverySampleRan) {
  test::TestFolder folder("sweep_program_");
  const std::string base = test::example_path("cell.dat");
  test::write_file(folder / "ok.csv", "permeability,years\n1,300\n2,300\n");
  // Three samples, two of them refused, per the expected message below.
  test::write_file(folder / "some.csv", "permeability,years\n1,300\n0.333,300\n,0\n");
  // The data row has one field more than the header's two.
  test::write_file(folder / "bad.csv", "permeability,years\n1,300,4\n");
  test::write_file(folder / "long.csv", "permeability,years,intervals\n1,300,4\n2,300,4\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;  // what standard error holds (begins with)
  };
  // Order matters: the ok.csv case creates ok_study for the merge case, and the first "slow" case
  // writes the study record that the second is then refused by. Status 2 marks a wrong command
  // line, 1 a study that could not run or had samples that were not ok.
  const Case cases[] = {
      {{base, "ok.csv"}, 0, ""},
      {{base, "some.csv"},
       1,
       "kaldor-sweep: 2 of 3 samples are not ok (2 refused, 0 broke_down); their messages are "
       "in some_study/runs.csv\n"},
      {{base, "bad.csv"}, 1, "kaldor-sweep: bad.csv, line 2, column 7: this row has 3 fields"},
      {{base, "missing.csv"}, 1, "kaldor-sweep: cannot open the design file missing.csv"},
      {{"missing.dat", "ok.csv"}, 1, "kaldor-sweep: cannot open"},
      {{"--merge", "ok_study"}, 1, "kaldor-sweep: ok_study holds no task records"},
      {{base}, 2, "kaldor-sweep: name the base model and the design\nUsage:"},
      {{"--jobs", "0", base, "ok.csv"}, 2, "kaldor-sweep: --jobs needs a whole number of at least"},
      {{"--task", "1", base, "ok.csv"}, 2, "kaldor-sweep: --task and --tasks go together"},
      {{"--task", "3", "--tasks", "3", base, "ok.csv"}, 2, "kaldor-sweep: --task counts from 0"},
      {{"--merge", "x", base}, 2, "kaldor-sweep: --merge DIR takes no other arguments"},
      {{"--fast", base, "ok.csv"}, 2, "kaldor-sweep: unknown option --fast"},
      {{"--until-steady", "0", base, "ok.csv"}, 2, "kaldor-sweep: --until-steady needs a number"},
      {{"--until-steady", "nan", base, "ok.csv"}, 2, "kaldor-sweep: --until-steady needs"},
      {{"--max-seconds", "-1", base, "ok.csv"}, 2, "kaldor-sweep: --max-seconds needs a number"},
      {{"--steady-window", "0", base, "ok.csv"}, 2, "kaldor-sweep: --steady-window needs"},
      {{"--max-seconds", "1e-9", "--out", "slow", base, "long.csv"},
       1,
       "kaldor-sweep: 2 of 2 samples are not ok (0 refused, 0 broke_down, 2 timed_out)"},
      // The same folder run on with another limit would mix rows run two ways.
      {{"--max-seconds", "100", "--out", "slow", base, "long.csv"},
       1,
       "kaldor-sweep: slow/study.json belongs to another study: its samples were run with "
       "--steady-window 3, --until-steady off, --max-seconds 1e-09, not --steady-window 3, "
       "--until-steady off, --max-seconds 100.0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command = {KALDOR_SWEEP_BINARY};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const Finished finished = run_in(folder.path(), command);
    // The last argument identifies the failing case in the test output.
    EXPECT_EQ(finished.status, c.status) << c.args.back() << "\n" << finished.err;
    EXPECT_EQ(finished.err.rfind(c.err, 0), 0U) << c.args.back() << "\n" << finished.err;
  }
  // --help prints its usage text on standard output and exits with 0.
  const Finished help = run_in(folder.path(), {KALDOR_SWEEP_BINARY, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: kaldor-sweep", 0), 0U);
  const Finished version = run_in(folder.path(), {KALDOR_SWEEP_BINARY, "--version"});
  EXPECT_EQ(version.out.rfind("kaldor-sweep 1.", 0), 0U);
}

}  // namespace
}  // namespace kaldor
