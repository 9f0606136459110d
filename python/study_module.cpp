// kaldor._study: the part of kaldor.study that runs in C++: a whole study on threads, with
// kaldor-sweep's own steps (sweep/), the GIL released while it runs; and the decimals each
// parameter's field holds, for designs made in Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "sweep/design_table.h"
#include "sweep/parameter_decimals.h"
#include "sweep/runs_table.h"
#include "sweep/sample_pool.h"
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

// Each sample's outcome, in sample order: (status, rayleigh, last interval's numbers, wall_ms,
// message, series). series is None for a sample without an interval, else (intervals_run,
// nusselt_change, t_max_change_C, t_max_C_max, peclet_max, excursion_C_max,
// convection_interval, survey_last_C as the table's text, steady), the changes None for a run of
// one interval, convection_interval None where it never started, steady None unless asked. rayleigh
// is None where the run could not be set up; the numbers are None unless the run ended, else the
// last interval's nusselt, t_min_C, t_max_C, psi_max_abs_cm2_s, speed_max_cm_yr, peclet and
// surface_heat_flow_mean_hfu (float32 values).
py::list run_outcomes(const std::string& base_text, const std::string& design_text, int threads,
                      const std::string& base_name, const std::string& design_name,
                      int steady_window, double until_steady, double max_seconds) {
  kaldor::SampleOptions options;
  options.steady_window = steady_window;
  options.until_steady = until_steady;
  options.max_seconds = max_seconds;
  kaldor::ModelState model;
  const kaldor::ModelHeader base = kaldor::load_model_text(base_text, base_name, model);
  const kaldor::DesignTable design = kaldor::read_design(design_text, design_name);
  std::vector<kaldor::SampleOutcome> outcomes;
  {
    const py::gil_scoped_release unlocked;
    outcomes = kaldor::run_study_outcomes(
        base, design, threads > 0 ? threads : kaldor::machine_threads(), options);
  }
  py::list rows;
  for (const kaldor::SampleOutcome& o : outcomes) {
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
          t.intervals_run, maybe(t.has_change, t.nusselt_change),
          maybe(t.has_change, t.t_max_change), t.t_max_max, t.peclet_max, t.excursion_max,
          t.convection_interval > 0 ? py::object(py::int_(t.convection_interval)) : py::none(),
          kaldor::survey_last_text(t), steady);
    }
    rows.append(py::make_tuple(kaldor::status_name(o.status), rayleigh, last, o.wall_ms, o.message,
                               series));
  }
  return rows;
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
        "Each sample's outcome (status, rayleigh, the last interval's numbers, wall_ms, "
        "message, its series over time or None) of the design (CSV text) on the base model, on "
        "`threads` threads.");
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
