/*
 * Parses the kaldor-sweep arguments into StudyOptions, then either merges a split study's task
 * tables or runs a study, and turns the resulting tally into a summary line and an exit status.
 * Each bad argument ends the parse at once with a usage message and status 2. A KaldorError thrown
 * while merging or running is printed on err and gives status 1. While a study runs, run_study
 * calls back with its progress, which feeds a throttled progress line on the terminal, and the
 * progress object's scope closes before the summary is written.
 */
#include "sweep/command_line.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "core/command_arguments.h"
#include "core/errors.h"
#include "core/terminal_line.h"
#include "sweep/progress_line.h"
#include "sweep/sample_pool.h"
#include "sweep/study.h"
#include "sweep/study_merge.h"

namespace kaldor {

namespace {

// Printed after every usage error and at the head of --help; it lists every option in kOptions
// except --help and --version.
constexpr const char* kUsage =
    "Usage: kaldor-sweep [--jobs N] [--task I --tasks N] [--out DIR] [--keep-results]\n"
    "                    [--steady-window K] [--until-steady TOL] [--max-seconds S]\n"
    "                    [--rerun STATUS[,STATUS]] [--study-file] [--study-fields]\n"
    "                    BASE_MODEL DESIGN.csv\n"
    "       kaldor-sweep --merge DIR\n";

// Written only by --help, right after kUsage, to out, with exit status 0.
constexpr const char* kHelp =
    "Runs one KALDOR model per row of DESIGN.csv, each the model data file BASE_MODEL\n"
    "with the row's parameters set, and writes one row per sample to DIR/runs.csv:\n"
    "  sample,status,<the design's columns>,rayleigh,nusselt,t_min_C,t_max_C,\n"
    "  psi_max_abs_cm2_s,speed_max_cm_yr,peclet,surface_heat_flow_mean_hfu,wall_ms,message,\n"
    "  intervals_run,nusselt_change,t_max_change_C,t_max_C_max,peclet_max,\n"
    "  excursion_C_max,convection_interval,survey_last_C,steady\n"
    "The design's columns are parameter names (permeability, base_temperature_c,\n"
    "layer2.conductivity, body.temperature_c, ...) and the run's years, intervals,\n"
    "substeps and survey (\"x z; x z\"), as plain decimal numbers; years is required,\n"
    "with no more digits than the console's answer of 9 characters holds (749452.41).\n"
    "  --jobs N        run N samples at a time on threads of this process\n"
    "                  (default, and at most: the number of cores)\n"
    "  --task I --tasks N\n"
    "                  run the samples dealt to task I (from 0) of N, samples I,\n"
    "                  I+N, I+2N, ..., into DIR/runs_task_I.csv, for a job array\n"
    "  --merge DIR     join the task tables of DIR into DIR/runs.csv\n"
    "  --out DIR       the study's folder (default: DESIGN's name without its\n"
    "                  extension, followed by _study)\n"
    "  --keep-results  also keep each sample's results file, DIR/results/NNNNNN.res\n"
    "  --steady-window K\n"
    "                  the changes of nusselt and t_max_C are taken over the last K\n"
    "                  intervals (default 3)\n"
    "  --until-steady TOL\n"
    "                  stop a sample once nusselt and t_max_C each changed over the\n"
    "                  window by at most TOL times their value (steady: yes or no)\n"
    "  --max-seconds S stop a sample still running after S seconds, after the\n"
    "                  interval under way (status timed_out)\n"
    "  --rerun STATUS[,STATUS]\n"
    "                  repair a finished study: run again only its samples of these\n"
    "                  statuses (broke_down, timed_out, refused) with the settings\n"
    "                  given now (another --max-seconds; other substeps and intervals\n"
    "                  cells in those rows of the design); the rows they replace go to\n"
    "                  DIR/runs_attempts.csv\n"
    "  --study-file    also write DIR/study.nc, a NetCDF-4 file of the whole study:\n"
    "                  the design and the runs table on sample, the summary per\n"
    "                  interval on (sample, interval), the survey history\n"
    "  --study-fields  with --study-file, also every interval's fields on\n"
    "                  (sample, interval, depth, x)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "Run again, a study continues where it stopped; given its design with rows appended\n"
    "at the end, it runs only the new samples. Exit status: 0 every sample ok,\n"
    "1 some samples refused, broke down or timed out (or a file could not be used),\n"
    "2 usage.\n";

// Every argument problem goes through here: the reason and the short usage go to err, and the
// caller returns 2, the usage exit status.
int usage_error(std::ostream& err, const std::string& what) {
  err << "kaldor-sweep: " << what << "\n" << kUsage << "(try kaldor-sweep --help)\n";
  return 2;
}

// A finite number above 0; false for anything else.
bool positive_number(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && std::isfinite(value) && value > 0.0;
}

// A whole number from min on; false for anything else.
bool whole_number(const std::string& text, std::int32_t min, std::int32_t& value) {
  // Text out of the int32 range, such as "99999999999", yields a result_out_of_range error and is
  // refused, as is any trailing character.
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && value >= min;
}

// The progress line, rewritten in place at most five times a second and when all is done,
// and cleared at the end.
class TerminalProgress {
 public:
  TerminalProgress(std::ostream& err, int terminal) : line_(err, terminal) {}

  void show(const StudyProgress& progress) {
    const auto now = std::chrono::steady_clock::now();
    const bool last = progress.run_now == progress.to_run;
    // After the first showing, a call within 200 ms of the last shown one is dropped unless it
    // reports the final sample (run_now equal to to_run), so the final count always reaches the
    // screen.
    if (shown_ && !last && now - last_shown_ < std::chrono::milliseconds(200)) return;
    last_shown_ = now;
    shown_ = true;
    line_.show("kaldor-sweep: " + progress_line(progress));
  }

 private:
  TerminalLine line_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_shown_;
};

// Writes the summary line to out and flushes it before anything goes to err. It returns 0 only
// when every sample is ok; otherwise it returns 1 with a breakdown on err. For example, 10 samples
// with 8 ok and 2 refused give "2 of 10 samples are not ok (2 refused, 0 broke_down)", with the
// timed_out part left out while its count is zero.
int report(const StudyTally& tally, std::ostream& out, std::ostream& err) {
  out << tally.table << ": " << tally.samples << (tally.samples == 1 ? " sample, " : " samples, ")
      << tally.ok << " ok, " << tally.refused << " refused, " << tally.broke_down << " broke_down";
  if (tally.timed_out > 0) out << ", " << tally.timed_out << " timed_out";
  out << '\n';
  out.flush();
  if (tally.ok == tally.samples) return 0;
  err << "kaldor-sweep: " << tally.samples - tally.ok << " of " << tally.samples
      << " samples are not ok (" << tally.refused << " refused, " << tally.broke_down
      << " broke_down"
      << (tally.timed_out > 0 ? ", " + std::to_string(tally.timed_out) + " timed_out" : "")
      << "); their messages are in " << tally.table << "\n";
  return 1;
}

}  // namespace

int run_sweep_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::string& version, int terminal) {
  // 1. The arguments: options anywhere, "--" ending them.
  enum : int {
    // Codes start at 256, above every char value, so none can be mistaken for a single-character
    // option code.
    kHelpOption = 256,
    kVersionOption,
    kKeepResultsOption,
    kJobsOption,
    kTaskOption,
    kTasksOption,
    kOutOption,
    kMergeOption,
    kSteadyWindowOption,
    kUntilSteadyOption,
    kMaxSecondsOption,
    kRerunOption,
    kStudyFileOption,
    kStudyFieldsOption
  };
  // A getopt_long-style table. The kMissingValue case below searches it by code, so every option's
  // code needs an entry here before the closing null entry.
  static constexpr option kOptions[] = {
      {"help", no_argument, nullptr, kHelpOption},
      {"version", no_argument, nullptr, kVersionOption},
      {"keep-results", no_argument, nullptr, kKeepResultsOption},
      {"jobs", required_argument, nullptr, kJobsOption},
      {"task", required_argument, nullptr, kTaskOption},
      {"tasks", required_argument, nullptr, kTasksOption},
      {"out", required_argument, nullptr, kOutOption},
      {"merge", required_argument, nullptr, kMergeOption},
      {"steady-window", required_argument, nullptr, kSteadyWindowOption},
      {"until-steady", required_argument, nullptr, kUntilSteadyOption},
      {"max-seconds", required_argument, nullptr, kMaxSecondsOption},
      {"rerun", required_argument, nullptr, kRerunOption},
      {"study-file", no_argument, nullptr, kStudyFileOption},
      {"study-fields", no_argument, nullptr, kStudyFieldsOption},
      {nullptr, 0, nullptr, 0}};
  StudyOptions options;
  options.version = version;
  // Default jobs: the machine's thread count. --jobs may lower it, and a larger value is cut back
  // to it after parsing.
  options.threads = machine_threads();
  options.command_line = {"kaldor-sweep"};
  // The recorded command line is the program name followed by the arguments exactly as given,
  // passed on to merge_study and kept in the options for run_study.
  options.command_line.insert(options.command_line.end(), args.begin(), args.end());
  std::vector<std::string> files;
  std::string merge_dir;
  bool have_task = false;
  bool have_tasks = false;
  bool have_merge = false;
  // Marks options that --merge cannot be combined with; --task and --tasks have their own flags
  // because they must also be checked against each other.
  bool have_other_option = false;
  CommandArguments arguments(args, kOptions);
  for (auto arg = arguments.next(); arg.kind != CommandArguments::Kind::kEnd;
       arg = arguments.next()) {
    switch (arg.kind) {
      case CommandArguments::Kind::kOperand:
        // Operands are collected in order: the first becomes the base model and the second the
        // design.
        files.push_back(arg.text);
        continue;
      case CommandArguments::Kind::kUnknown:
        return usage_error(err, "unknown option " + arg.text);
      case CommandArguments::Kind::kMissingValue: {
        const option* missing = kOptions;
        while (missing->val != arg.code) ++missing;
        return usage_error(err, "--" + std::string(missing->name) + " needs a value");
      }
      // Only recognised options fall through to the second switch.
      default:
        break;
    }
    const std::string& value = arg.value;
    switch (arg.code) {
      case kHelpOption:
        out << kUsage << kHelp;
        return 0;
      case kVersionOption:
        out << "kaldor-sweep " << version << '\n';
        return 0;
      case kKeepResultsOption:
        options.keep_results = true;
        have_other_option = true;
        break;
      case kJobsOption:
        // whole_number writes straight into options.threads; a refused value returns at once, so
        // it never reaches a run.
        if (!whole_number(value, 1, options.threads)) {
          return usage_error(err,
                             "--jobs needs a whole number of at least 1, not \"" + value + "\"");
        }
        have_other_option = true;
        break;
      case kTaskOption:
        if (!whole_number(value, 0, options.task)) {
          return usage_error(err, "--task needs a whole number from 0, not \"" + value + "\"");
        }
        have_task = true;
        break;
      case kTasksOption:
        if (!whole_number(value, 1, options.tasks)) {
          return usage_error(err,
                             "--tasks needs a whole number of at least 1, not \"" + value + "\"");
        }
        have_tasks = true;
        break;
      case kSteadyWindowOption:
        // Accepted values run from 1 up to MAX_INTERVALS inclusive.
        if (!whole_number(value, 1, options.steady_window) ||
            options.steady_window > MAX_INTERVALS) {
          return usage_error(
              err, "--steady-window needs a whole number from 1 to 999, not \"" + value + "\"");
        }
        have_other_option = true;
        break;
      case kUntilSteadyOption:
        if (!positive_number(value, options.until_steady)) {
          return usage_error(err, "--until-steady needs a number above 0, not \"" + value + "\"");
        }
        have_other_option = true;
        break;
      case kMaxSecondsOption:
        if (!positive_number(value, options.max_seconds)) {
          return usage_error(
              err, "--max-seconds needs a number of seconds above 0, not \"" + value + "\"");
        }
        have_other_option = true;
        break;
      case kRerunOption: {
        // A later --rerun replaces an earlier one rather than adding to it.
        options.rerun.clear();
        std::size_t from = 0;
        // Because the condition allows from to equal the size, an empty value or a trailing comma
        // yields one empty status, which is refused. "timed_out,refused,timed_out" gives two
        // statuses, the repeat being dropped. After the last status, from passes the size and the
        // loop ends.
        while (from <= value.size()) {
          const std::size_t comma = std::min(value.find(',', from), value.size());
          const std::string status = value.substr(from, comma - from);
          if (status != "broke_down" && status != "timed_out" && status != "refused") {
            return usage_error(err,
                               "--rerun takes statuses broke_down, timed_out and refused, "
                               "separated by commas, not \"" +
                                   status + "\"");
          }
          if (std::find(options.rerun.begin(), options.rerun.end(), status) ==
              options.rerun.end()) {
            options.rerun.push_back(status);
          }
          from = comma + 1;
        }
        have_other_option = true;
        break;
      }
      case kStudyFileOption:
        options.study_file = true;
        have_other_option = true;
        break;
      case kStudyFieldsOption:
        options.study_fields = true;
        have_other_option = true;
        break;
      case kOutOption:
        if (value.empty()) return usage_error(err, "--out needs a folder");
        options.out_dir = value;
        have_other_option = true;
        break;
      default:
        // Only --merge reaches the default case, since every other code has a case of its own.
        if (value.empty()) return usage_error(err, "--merge needs a folder");
        merge_dir = value;
        have_merge = true;
    }
  }

  // 2. Merging the tables of a split study.
  if (have_merge) {
    // --merge refuses operands and every option outside the merge itself, including --keep-results
    // and --jobs.
    if (!files.empty() || have_task || have_tasks || have_other_option) {
      return usage_error(err, "--merge DIR takes no other arguments");
    }
    try {
      return report(merge_study(merge_dir, options.command_line), out, err);
    } catch (const KaldorError& e) {
      err << "kaldor-sweep: " << e.what() << '\n';
      return 1;
    }
  }

  // 3. Running a study, or one task of it.
  if (files.size() != 2) {
    // files[2] is only read when there are more than two operands, so it exists.
    return usage_error(
        err, files.size() < 2 ? "name the base model and the design"
                              : "one base model and one design (" + files[2] + " is one too many)");
  }
  if (have_task != have_tasks) return usage_error(err, "--task and --tasks go together");
  // The task number must be below the task count: --tasks 4 accepts --task 0 to 3.
  if (have_task && options.task >= options.tasks) {
    return usage_error(err, "--task counts from 0 and must be less than --tasks (" +
                                std::to_string(options.tasks) + ")");
  }
  if (have_task && !options.rerun.empty()) {
    return usage_error(err, "--rerun repairs a study run whole, not a task of a split study");
  }
  if (have_task && options.study_file) {
    return usage_error(err, "--study-file is for a study run whole, not a task of a split study");
  }
  if (options.study_fields && !options.study_file) {
    return usage_error(err, "--study-fields goes with --study-file");
  }
  options.base_file = files[0];
  options.design_file = files[1];
  // Default folder: the design's stem plus "_study", so "runs/design.csv" gives "design_study" in
  // the current directory, since stem drops the parent path.
  if (options.out_dir.empty()) {
    options.out_dir = std::filesystem::path(options.design_file).stem().string() + "_study";
  }
  // Too many jobs is a note, not an error: the count is cut to machine_threads and the run goes
  // on.
  if (options.threads > machine_threads()) {
    err << "kaldor-sweep: --jobs " << options.threads << " is more than the " << machine_threads()
        << " threads this machine runs at once; running " << machine_threads() << "\n";
    options.threads = machine_threads();
  }
  options.note = [&](const std::string& text) { err << "kaldor-sweep: note: " << text << '\n'; };
  try {
    StudyTally tally;
    {
      TerminalProgress progress(err, terminal);
      tally = run_study(options, [&](const StudyProgress& state) {
        // Progress is drawn only when err is a terminal, that is, when the descriptor is not
        // negative.
        if (terminal >= 0) progress.show(state);
      });
    }
    return report(tally, out, err);
  } catch (const KaldorError& e) {
    // out is flushed first so that whatever was already written to it comes out ahead of the error
    // message.
    out.flush();
    err << "kaldor-sweep: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace kaldor
