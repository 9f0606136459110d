// kaldor._study: the part of kaldor.study that runs in C++: a whole study on threads, with
// kaldor-sweep's own steps (sweep/), in memory or into a study folder as kaldor-sweep --out
// runs it, on a thread of its own while the calling thread (the GIL released between looks)
// hands on its progress and stops it on Ctrl-C; and the decimals each parameter's field holds,
// for designs made in Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "runs/model_run.h"  // RunStopped
#include "sweep/design_table.h"
#include "sweep/parameter_decimals.h"
#include "sweep/progress_line.h"
#include "sweep/runs_table.h"
#include "sweep/sample_pool.h"
#include "sweep/study.h"
#include "sweep/study_in_memory.h"

#ifndef KALDOR_VERSION
#define KALDOR_VERSION "unknown"
#endif

namespace py = pybind11;

namespace {

// The runs table of the design's samples on the base model, both given as text; threads 0
// means one per core.
std::string run_study(const std::string& base_text, const std::string& design_text, int threads,
                      const std::string& base_name, const std::string& design_name) {
  kaldor::ModelState model;
  const kaldor::ModelHeader base = kaldor::load_model_text(base_text, base_name, model);
  const kaldor::DesignTable design = kaldor::read_design(design_text, design_name);
  const py::gil_scoped_release unlocked;
  return kaldor::run_study_in_memory(base, design,
                                     threads > 0 ? threads : kaldor::machine_threads());
}

// One sample's outcome: (status, rayleigh, last interval's numbers, wall_ms, message, series,
// intervals_used, substeps_used). series is None for a sample without an interval, else
// (intervals_run, nusselt_change, t_max_change_C, t_max_C_max, peclet_max, excursion_C_max,
// convection_interval, survey_last_C as the table's text, steady), the changes None for a run
// of one interval, convection_interval None where it never started, steady None unless asked.
// rayleigh and the counts used are None where the run could not be set up; the numbers are
// None unless the run ended, else the last interval's nusselt, t_min_C, t_max_C,
// psi_max_abs_cm2_s, speed_max_cm_yr, peclet and surface_heat_flow_mean_hfu (float32 values).
py::tuple outcome_tuple(const kaldor::SampleOutcome& o) {
  py::object rayleigh = py::none();
  if (o.has_rayleigh) rayleigh = py::float_(o.rayleigh);
  py::object last = py::none();
  if (o.has_last_interval) {
    const kaldor::IntervalSummary& l = o.last;
    last =
        py::make_tuple(l.nusselt, l.temperature_min, l.temperature_max, l.stream_function_max_abs,
                       l.speed_max, l.peclet, l.surface_heat_flow_mean);
  }
  py::object series = py::none();
  if (o.series.known) {
    const kaldor::SampleSeries& t = o.series;
    const auto maybe = [](bool known, float value) -> py::object {
      return known ? py::object(py::float_(value)) : py::object(py::none());
    };
    py::object steady = py::none();
    if (t.steady_asked) steady = py::bool_(t.steady);
    series = py::make_tuple(
        t.intervals_run, maybe(t.has_change, t.nusselt_change), maybe(t.has_change, t.t_max_change),
        t.t_max_max, t.peclet_max, t.excursion_max,
        t.convection_interval > 0 ? py::object(py::int_(t.convection_interval)) : py::none(),
        kaldor::survey_last_text(t), steady);
  }
  const auto count = [](std::int32_t used) -> py::object {
    return used > 0 ? py::object(py::int_(used)) : py::object(py::none());
  };
  return py::make_tuple(kaldor::status_name(o.status), rayleigh, last, o.wall_ms, o.message, series,
                        count(o.intervals_used), count(o.substeps_used));
}

py::tuple progress_tuple(const kaldor::StudyProgress& p) {
  return py::make_tuple(p.total, p.finished, p.not_ok, p.run_now, p.to_run, p.seconds);
}

// How often the waiting thread lets Python run its signal handlers (Ctrl-C) and hands on the
// progress.
constexpr std::chrono::milliseconds kWatchPeriod{50};

// A study run on a thread of its own while the calling thread, the GIL released, waits for it:
// every kWatchPeriod, and as each sample finishes, the caller takes the GIL, hands the progress
// to `progress` (a Python callable taking the StudyProgress numbers as a tuple, or None) and
// lets Python run its signal handlers. When a handler raises (Ctrl-C's KeyboardInterrupt) or
// `progress` does, stop() answers true from then on, which the samples under way ask between
// their sub-steps: the run ends within a sub-step, and the exception is kept (error()) for the
// caller to raise once the thread has ended. The run itself never touches Python.
class StudyWatch {
 public:
  explicit StudyWatch(py::object progress) : progress_(std::move(progress)) {}

  // For the run's threads.
  bool stop() const { return stop_.load(); }
  void told(const kaldor::StudyProgress& progress) {
    const std::lock_guard<std::mutex> guard(mutex_);
    told_.push_back(progress);
    wake_.notify_one();
  }

  // Runs work() on a thread and waits for it as above; returns what work threw, if anything.
  template <typename Work>
  std::exception_ptr run(Work work) {
    std::exception_ptr failure;
    bool done = false;
    std::thread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      const std::lock_guard<std::mutex> guard(mutex_);
      done = true;
      wake_.notify_one();
    });
    for (bool finished = false; !finished;) {
      std::vector<kaldor::StudyProgress> told;
      {
        const py::gil_scoped_release unlocked;
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, kWatchPeriod, [&] { return done || !told_.empty(); });
        told.swap(told_);
        finished = done;
      }
      if (error_) continue;
      try {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        if (!progress_.is_none()) {
          for (const kaldor::StudyProgress& p : told) progress_(progress_tuple(p));
        }
      } catch (py::error_already_set& e) {
        error_ = std::move(e);
        stop_.store(true);
      } catch (...) {
        stop_.store(true);
        const py::gil_scoped_release unlocked;
        worker.join();
        throw;
      }
    }
    {
      const py::gil_scoped_release unlocked;
      worker.join();
    }
    return failure;
  }

  // The Python exception that stopped the run (the signal handler's or progress's), if any.
  std::optional<py::error_already_set>& error() { return error_; }

 private:
  py::object progress_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<kaldor::StudyProgress> told_;
  std::optional<py::error_already_set> error_;
};

// Raises what stopped a watched run, or what the run threw: the Python exception first (a run
// stopped by it throws RunStopped), then the run's own.
void raise_failure(StudyWatch& watch, const std::exception_ptr& failure) {
  if (watch.error()) throw *watch.error();
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const kaldor::RunStopped&) {
      // Not reached: only a Python exception stops a run.
      PyErr_SetString(PyExc_KeyboardInterrupt, "the study was stopped");
      throw py::error_already_set();
    }
  }
}

// Each sample's outcome, in sample order (outcome_tuple), the samples run on `threads` threads
// while `progress` is told as they finish (see StudyWatch). When Ctrl-C (or `progress`) raises,
// the samples under way are abandoned and the exception is raised with an attribute `outcomes`:
// the same list, None for each sample that did not finish.
py::list run_outcomes(const std::string& base_text, const std::string& design_text, int threads,
                      const std::string& base_name, const std::string& design_name,
                      int steady_window, double until_steady, double max_seconds,
                      py::object progress) {
  kaldor::ModelState model;
  const kaldor::ModelHeader base = kaldor::load_model_text(base_text, base_name, model);
  const kaldor::DesignTable design = kaldor::read_design(design_text, design_name);
  StudyWatch watch(std::move(progress));
  kaldor::SampleOptions options;
  options.steady_window = steady_window;
  options.until_steady = until_steady;
  options.max_seconds = max_seconds;
  options.stop = [&watch] { return watch.stop(); };
  std::vector<std::size_t> samples(design.sample_count());
  std::iota(samples.begin(), samples.end(), std::size_t{0});
  std::vector<std::optional<kaldor::SampleOutcome>> outcomes(samples.size());
  const std::exception_ptr failure = watch.run([&] {
    kaldor::StudyProgress state;
    state.total = samples.size();
    state.to_run = samples.size();
    watch.told(state);
    const auto start = std::chrono::steady_clock::now();
    kaldor::run_samples(
        base, design, samples, threads > 0 ? threads : kaldor::machine_threads(), options,
        [&](std::size_t s, kaldor::SampleOutcome& outcome) {
          ++state.finished;
          ++state.run_now;
          if (outcome.status != kaldor::SampleStatus::kOk) ++state.not_ok;
          state.seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          outcomes[s] = std::move(outcome);
          watch.told(state);
        });
  });
  py::list rows;
  for (const std::optional<kaldor::SampleOutcome>& o : outcomes) {
    rows.append(o ? py::object(outcome_tuple(*o)) : py::object(py::none()));
  }
  if (watch.error()) {
    py::setattr(watch.error()->value(), "outcomes", rows);
  }
  raise_failure(watch, failure);
  return rows;
}

// The study run into the folder `out` by kaldor-sweep's own steps (run_study: its files, its
// lock, its journal, and a folder of another study refused), the base model and the design
// given as text and recorded under the names given. Returns (the table's path, the folder's
// notes, and (sample, intervals_used, substeps_used) of each sample this call ran).
// When Ctrl-C (or `progress`) raises, the samples under way are abandoned, the rows finished
// stay in the journal for the next call to continue, and the exception is raised.
py::tuple run_folder(const std::string& base_text, const std::string& design_text,
                     const std::string& base_name, const std::string& design_name,
                     const std::string& out, int threads, int steady_window, double until_steady,
                     double max_seconds, const std::vector<std::string>& command_line,
                     py::object progress) {
  StudyWatch watch(std::move(progress));
  kaldor::StudyOptions options;
  options.base_file = base_name;
  options.design_file = design_name;
  options.base_text = base_text;
  options.design_text = design_text;
  options.out_dir = out;
  options.threads = threads > 0 ? threads : kaldor::machine_threads();
  options.steady_window = steady_window;
  options.until_steady = until_steady;
  options.max_seconds = max_seconds;
  options.command_line = command_line;
  options.version = KALDOR_VERSION;
  std::vector<std::string> notes;
  std::vector<std::array<std::int64_t, 3>> counts;
  options.note = [&notes](const std::string& text) { notes.push_back(text); };
  options.stop = [&watch] { return watch.stop(); };
  options.sample_done = [&counts](std::size_t s, const kaldor::SampleOutcome& outcome) {
    counts.push_back({static_cast<std::int64_t>(s), outcome.intervals_used, outcome.substeps_used});
  };
  kaldor::StudyTally tally;
  const std::exception_ptr failure = watch.run([&] {
    tally = kaldor::run_study(options, [&watch](const kaldor::StudyProgress& p) { watch.told(p); });
  });
  raise_failure(watch, failure);
  py::list used;
  for (const auto& [s, intervals, substeps] : counts) {
    const auto count = [](std::int64_t n) -> py::object {
      return n > 0 ? py::object(py::int_(n)) : py::object(py::none());
    };
    used.append(py::make_tuple(s, count(intervals), count(substeps)));
  }
  return py::make_tuple(tally.table, notes, used);
}

}  // namespace

PYBIND11_MODULE(_study, m) {
  m.doc() = "KALDOR studies run in C++ (use kaldor.study)";
  py::register_exception<kaldor::KaldorError>(m, "KaldorError", PyExc_ValueError);
  m.def("run", &run_study, py::arg("base_text"), py::arg("design_text"), py::arg("threads") = 0,
        py::arg("base_name") = "base model", py::arg("design_name") = "design",
        "The runs table (CSV text) of every sample of the design (CSV text) on the base model "
        "(the text of a model data file), on `threads` threads (0: one per core).");
  m.def("run_outcomes", &run_outcomes, py::arg("base_text"), py::arg("design_text"),
        py::arg("threads") = 0, py::arg("base_name") = "base model",
        py::arg("design_name") = "design", py::arg("steady_window") = 3,
        py::arg("until_steady") = 0.0, py::arg("max_seconds") = 0.0,
        py::arg("progress") = py::none(),
        "Each sample's outcome (status, rayleigh, the last interval's numbers, wall_ms, "
        "message, its series over time or None, intervals_used, substeps_used) of the design "
        "(CSV text) on the base model, on `threads` threads; `progress` is called with "
        "(total, finished, not_ok, run_now, to_run, seconds) as samples finish. Ctrl-C stops "
        "it: KeyboardInterrupt with `outcomes` (None for each sample not finished).");
  m.def("run_folder", &run_folder, py::arg("base_text"), py::arg("design_text"),
        py::arg("base_name"), py::arg("design_name"), py::arg("out"), py::arg("threads") = 0,
        py::arg("steady_window") = 3, py::arg("until_steady") = 0.0, py::arg("max_seconds") = 0.0,
        py::arg("command_line") = std::vector<std::string>(), py::arg("progress") = py::none(),
        "The study run into the folder `out` as kaldor-sweep --out runs it (continued where it "
        "stopped); returns (the runs table's path, the folder's notes, (sample, "
        "intervals_used, substeps_used) of each sample run by this call).");
  m.def(
      "progress_line",
      [](std::size_t total, std::size_t finished, std::size_t not_ok, std::size_t run_now,
         std::size_t to_run, double seconds) {
        kaldor::StudyProgress p;
        p.total = total;
        p.finished = finished;
        p.not_ok = not_ok;
        p.run_now = run_now;
        p.to_run = to_run;
        p.seconds = seconds;
        return kaldor::progress_line(p);
      },
      py::arg("total"), py::arg("finished"), py::arg("not_ok"), py::arg("run_now"),
      py::arg("to_run"), py::arg("seconds"),
      "kaldor-sweep's progress line (without a line end) for these numbers.");
  m.def(
      "parameter_decimals",
      [](const std::string& name) -> std::optional<int> {
        const std::optional<std::int32_t> decimals = kaldor::parameter_decimals(name);
        return decimals ? std::optional<int>(*decimals) : std::nullopt;
      },
      py::arg("name"),
      "The decimals the model data file holds for the parameter, or None for a name no model "
      "has.");
  m.def("console_years", &kaldor::console_years, py::arg("years"),
        "years rounded to the most decimals the console's answer of 9 characters holds; NaN "
        "when none holds it.");
  m.def("machine_threads", &kaldor::machine_threads, "The threads the machine runs at once.");
  m.attr("version") = KALDOR_VERSION;
}
