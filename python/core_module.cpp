// kaldor._core: the library the console program runs on, as Python sees it. The package's
// Python layer (kaldor/*.py) gives it its public names; this module keeps to plain values,
// numpy arrays and a few handles. The GIL is released while a model runs, while a page is
// drawn and while files are written, so that runs on several threads proceed at once.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "export/output_file.h"
#include "formats/model_loading.h"
#include "formats/parameter_texts.h"
#include "formats/results_file.h"
#include "model/anomaly.h"
#include "model/interval_quantities.h"
#include "model/quantities.h"
#include "model/run_plan.h"
#include "python/model_data.h"
#include "python/record_files.h"
#include "python/result_page.h"
#include "python/run_record.h"
#include "runs/interval_run.h"
#include "runs/model_run.h"
#include "runs/run_notes.h"
#include "runs/run_request.h"

namespace py = pybind11;

namespace kaldor {

namespace {

// A model the checks refuse: raised as kaldor._core.ModelFault (a ValueError), which the
// Python layer turns into kaldor.ModelError.
// Its arguments are the message, the file, line, first and last column (0 for none) and the
// parameter ("" for none) where the library knows them.
class ModelFault : public std::runtime_error {
 public:
  ModelFault(const std::string& message, FaultPlace place)
      : std::runtime_error(message), place(std::move(place)) {}
  FaultPlace place;
};

[[noreturn]] void raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// The Python type of a run that broke down; its arguments are the message and the interval.
PyObject* breakdown_type = nullptr;
// The Python type of a step asked for after the last interval.
PyObject* finished_type = nullptr;

// A step asked for after every interval has run.
class RunOver : public KaldorError {
 public:
  RunOver() : KaldorError("every interval of the run has been run") {}
};

using FloatArray = py::array_t<float, py::array::c_style>;

// Fields of the section's grid as a (count, nz, nx) array indexed [interval, row from the
// surface, column from the left]: a field's storage runs along its rows, so each copies as it
// lies.
FloatArray field_stack(const std::vector<const Field*>& fields, const Section& section) {
  const auto count = static_cast<py::ssize_t>(fields.size());
  FloatArray array({count, py::ssize_t{section.nz}, py::ssize_t{section.nx}});
  float* out = array.mutable_data();
  for (const Field* field : fields) {
    std::memcpy(out, field->data(), field->count() * sizeof(float));
    out += field->count();
  }
  return array;
}

FloatArray field_array(const Field& field) {
  FloatArray array({py::ssize_t{field.nz()}, py::ssize_t{field.nx()}});
  std::memcpy(array.mutable_data(), field.data(), field.count() * sizeof(float));
  return array;
}

// ---- models

template <typename Load>
auto loaded(Load load) {
  try {
    return load();
  } catch (const PlacedError& e) {
    throw ModelFault(e.what(), e.place());
  } catch (const KaldorError& e) {
    throw ModelFault(e.what(), {});
  }
}

py::list parameter_list(const ModelData& model) {
  py::list out;
  for (const ParameterValue& p : model_parameters(model)) {
    if (p.integer) {
      out.append(py::make_tuple(p.name, static_cast<std::int64_t>(p.value)));
    } else {
      out.append(py::make_tuple(p.name, p.value));
    }
  }
  return out;
}

// Every parameter with its field and its text: (name, value, integer, line, first column,
// width, decimals, codes, units, description).
py::list parameter_table(const ModelData& model) {
  const std::vector<ParameterValue> values = model_parameters(model);
  const std::vector<HeaderParameter> fields = header_parameters(model.header);
  py::list out;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    const HeaderParameter& f = fields[n];
    const ParameterText text = parameter_text(f.name);
    py::object value = py::float_(values[n].value);
    if (f.integer) value = py::int_(static_cast<std::int64_t>(values[n].value));
    out.append(py::make_tuple(f.name, value, f.integer, f.line, f.first_column, f.width, f.decimals,
                              f.codes, text.units, text.description));
  }
  return out;
}

// ---- runs

// How often a run asks Python for its signals (Ctrl-C) between sub-steps.
constexpr std::chrono::milliseconds kSignalCheckPeriod{50};

// A run stepped from Python: the run with a lock, so that two threads given the same run take
// their turns, and the breakdown that ended it, if one did. Between sub-steps, at most every
// kSignalCheckPeriod, the run takes the GIL and lets Python run its signal handlers; when one
// raises (Ctrl-C's KeyboardInterrupt), the interval stops, the run stays at its last whole
// interval and the step throws RunStopped with the handler's exception set.
class RunHandle {
 public:
  RunHandle(const ModelData& model, const RunRequest& request)
      : source_(model.source), model_file_(model.model_file) {
    run_ = std::make_unique<ModelRun>(model.header, request, model.source);
    run_->set_stop_check([this] { return python_asks_to_stop(); });
  }

  std::int32_t step() {
    std::lock_guard<std::mutex> lock(mutex_);
    return step_locked();
  }

  void run_to_end() {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!run_->finished()) step_locked();
  }

  std::shared_ptr<KeptRun> record() {
    std::lock_guard<std::mutex> lock(mutex_);
    return record_run(*run_, source_, model_file_);
  }

  // The time of the last interval's block (0 before the first) and the fields now, as the
  // results file would hold them. Throws KaldorError once the run has broken down.
  std::pair<float, Fields> now() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!broken_.empty()) throw KaldorError(broken_ + "; its fields are no longer numbers");
    const std::int32_t done = run_->intervals_done();
    const float time = done == 0 ? 0.0F : run_->intervals().back().time_years;
    return {time, fields_as_written(run_->model().fields)};
  }

  bool finished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return run_->finished();
  }
  std::int32_t intervals_done() {
    std::lock_guard<std::mutex> lock(mutex_);
    return run_->intervals_done();
  }
  std::int32_t interval_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return run_->interval_count();
  }
  std::int32_t substep_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return run_->model().run.substep_count;
  }
  // The notes raised so far, from the n-th on (0 for all).
  std::vector<RunNote> notes_from(std::size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<RunNote>& notes = run_->record().notes;
    if (n >= notes.size()) return {};
    return {notes.begin() + static_cast<std::ptrdiff_t>(n), notes.end()};
  }

 private:
  // Throws RunBrokeDown when the interval breaks down, RunOver after the last interval and
  // KaldorError once the run has broken down.
  std::int32_t step_locked() {
    if (!broken_.empty()) throw KaldorError(broken_ + "; the run cannot go on");
    if (run_->finished()) throw RunOver();
    last_signal_check_ = std::chrono::steady_clock::now();
    try {
      return run_->step();
    } catch (const RunBrokeDown& e) {
      broken_ = "the run broke down in interval " + std::to_string(e.interval());
      throw;
    }
  }

  // Called without the GIL, with mutex_ held.
  bool python_asks_to_stop() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_signal_check_ < kSignalCheckPeriod) return false;
    last_signal_check_ = now;
    py::gil_scoped_acquire gil;
    return PyErr_CheckSignals() != 0;
  }

  std::mutex mutex_;
  std::chrono::steady_clock::time_point last_signal_check_;
  std::unique_ptr<ModelRun> run_;
  std::string source_;
  std::string model_file_;
  std::string broken_;
};

// Runs `work` with the GIL released; a breakdown or a refusal is raised as Python sees it, and
// a run stopped by a signal raises what the signal's handler raised (KeyboardInterrupt).
template <typename Work>
auto unlocked_run(Work work) {
  try {
    py::gil_scoped_release release;
    return work();
  } catch (const RunStopped&) {
    if (PyErr_Occurred() == nullptr) raise(PyExc_KeyboardInterrupt, "the run was stopped");
    throw py::error_already_set();
  } catch (const RunBrokeDown& e) {
    PyErr_SetObject(breakdown_type, py::make_tuple(std::string(e.what()), e.interval()).ptr());
    throw py::error_already_set();
  } catch (const RunOver& e) {
    raise(finished_type, e.what());
  } catch (const KaldorError& e) {
    raise(PyExc_RuntimeError, e.what());
  }
}

std::shared_ptr<RunHandle> start_run(const ModelData& model, double years, std::int64_t intervals,
                                     std::int64_t substeps,
                                     const std::vector<std::pair<float, float>>& survey) {
  RunRequest request;
  request.years = years;
  request.intervals = intervals;
  request.substeps = substeps;
  for (const auto& [x, z] : survey) request.survey.push_back({x, z});
  try {
    py::gil_scoped_release release;
    return std::make_shared<RunHandle>(model, request);
  } catch (const KaldorError& e) {
    // RunRefused, or a survey history too long to keep: what the console refuses.
    raise(PyExc_ValueError, e.what());
  }
}

// ---- records

using Record = std::shared_ptr<KeptRun>;

// The recorded intervals' arrays, straight from the run's record (the fields as the results
// file holds them, and what kaldor-export works out from them): interval numbers, block times
// (years, float64), the fields and velocities (count, 31, 31), each column's surface heat flow
// (count, 31), the summary rows (count, quantities) as float32 and as the shortest decimals
// that read back as those float32 numbers (what the summary CSV writes).
py::dict record_arrays(const Record& r) {
  const std::vector<IntervalRecord>& intervals = r->record.intervals;
  const auto count = static_cast<py::ssize_t>(intervals.size());
  const auto quantities = static_cast<py::ssize_t>(kSummaryQuantities.size());
  py::array_t<std::int32_t> number(count);
  py::array_t<double> time(count);
  py::array_t<double> plot_time(count);
  std::vector<const Field*> temperature;
  std::vector<const Field*> stream_function;
  std::vector<const Field*> across;
  std::vector<const Field*> up;
  const Section& section = r->model.section;
  FloatArray heat_flow({count, py::ssize_t{section.nx}});
  FloatArray summary({count, quantities});
  py::array_t<double> decimals({count, quantities});
  float* heat = heat_flow.mutable_data();
  float* row = summary.mutable_data();
  double* decimal = decimals.mutable_data();
  for (py::ssize_t k = 0; k < count; ++k) {
    const IntervalRecord& interval = intervals[static_cast<std::size_t>(k)];
    number.mutable_at(k) = interval.summary.interval;
    time.mutable_at(k) = interval.summary.time_years;
    plot_time.mutable_at(k) = interval.plot_time;
    temperature.push_back(&interval.fields.temperature);
    stream_function.push_back(&interval.fields.stream_function);
    across.push_back(&interval.velocities.across);
    up.push_back(&interval.velocities.up);
    for (std::int32_t i = 1; i <= section.nx; ++i) *heat++ = interval.surface_heat_flow(i);
    for (const float value : summary_values(interval.summary)) {
      *row++ = value;
      *decimal++ = shortest_decimal(value);
    }
  }
  py::dict arrays;
  arrays["interval"] = number;
  arrays["time"] = time;
  arrays["plot_time"] = plot_time;
  arrays["temperature"] = field_stack(temperature, section);
  arrays["stream_function"] = field_stack(stream_function, section);
  arrays["vx"] = field_stack(across, section);
  arrays["vz"] = field_stack(up, section);
  arrays["surface_heat_flow"] = heat_flow;
  arrays["summary"] = summary;
  arrays["summary_decimal"] = decimals;
  return arrays;
}

// Notes as Python sees them, in order: (code, interval, [(name, value)], text).
py::list note_list(const std::vector<RunNote>& notes) {
  py::list out;
  for (const RunNote& note : notes) {
    out.append(py::make_tuple(note.code, note.interval, note.numbers, note.text));
  }
  return out;
}

py::list record_notes(const KeptRun& r) {
  return note_list(r.record.notes);
}

py::dict quantity_dict(const Quantity& q) {
  py::dict d;
  d["name"] = q.name;
  d["long_name"] = q.long_name;
  d["units"] = q.units;
  d["standard_name"] = q.standard_name;
  d["description"] = q.description;
  return d;
}

// The table of quantities (model/quantities.h), the one source of every name and unit.
py::dict quantity_table() {
  py::list summary;
  for (const Quantity& q : kSummaryQuantities) summary.append(quantity_dict(q));
  py::list fields;
  for (const Quantity& q : kFieldQuantities) fields.append(quantity_dict(q));
  py::dict table;
  table["summary"] = summary;
  table["fields"] = fields;
  table["surface_heat_flow"] = quantity_dict(kSurfaceHeatFlow);
  table["survey_temperature"] = quantity_dict(kSurveyTemperature);
  py::dict units;
  units["years"] = kYearsUnits;
  units["length"] = kLengthUnits;
  table["units"] = units;
  return table;
}

// The positions of the nodes, km: across (columns) and down (rows).
py::tuple node_positions(const Section& section) {
  py::array_t<float> x(section.nx);
  py::array_t<float> depth(section.nz);
  for (std::int32_t i = 1; i <= section.nx; ++i) x.mutable_at(i - 1) = node_x_km(section, i);
  for (std::int32_t j = 1; j <= section.nz; ++j)
    depth.mutable_at(j - 1) = node_depth_km(section, j);
  return py::make_tuple(x, depth);
}

py::tuple record_history(const Record& record) {
  const SurveyHistory& history = record->record.survey;
  const auto points = static_cast<py::ssize_t>(history.samples.size());
  const auto samples = static_cast<py::ssize_t>(history.years.size());
  FloatArray values({points, samples});
  float* out = values.mutable_data();
  // A run without survey points has no samples: its vectors may hold no storage at all, and
  // memcpy must not be handed their null pointers even for no bytes.
  for (const std::vector<float>& point : history.samples) {
    if (!point.empty()) std::memcpy(out, point.data(), point.size() * sizeof(float));
    out += point.size();
  }
  py::array_t<double> years(samples);
  if (!history.years.empty()) {
    std::memcpy(years.mutable_data(), history.years.data(), history.years.size() * sizeof(double));
  }
  return py::make_tuple(values, years);
}

py::tuple record_page(const Record& record, const std::string& kind, std::int32_t interval,
                      std::int32_t device) {
  ResultPage page;
  try {
    py::gil_scoped_release release;
    page = draw_result_page(*record, result_page_named(kind), interval, device);
  } catch (const KaldorError& e) {
    raise(PyExc_ValueError, e.what());
  }
  return py::make_tuple(page.svg, page.notes);
}

// Raises OSError(error, message, path): Python makes it the subclass of the error number
// (FileNotFoundError, IsADirectoryError, ...) and keeps the name as its filename.
[[noreturn]] void raise_file_error(int error, const std::string& message, const std::string& path) {
  PyErr_SetObject(
      PyExc_OSError,
      py::make_tuple(error, message, py::bytes(path).attr("decode")("utf-8", "surrogateescape"))
          .ptr());
  throw py::error_already_set();
}

// Writes a file (or the files of a folder) at `path` with the GIL released; every failure is
// raised as an OSError naming the file at fault, or `path` when the failure names none. A
// failure without the system's error number (the NetCDF library's) is an input/output error.
template <typename Work>
void unlocked_file_work(const std::string& path, Work work) {
  try {
    py::gil_scoped_release release;
    work();
  } catch (const FileError& e) {
    raise_file_error(e.error() != 0 ? e.error() : EIO, e.what(), e.path());
  } catch (const std::filesystem::filesystem_error& e) {
    raise_file_error(e.code().value(), e.what(), e.path1().empty() ? path : e.path1().string());
  } catch (const KaldorError& e) {
    raise_file_error(EIO, e.what(), path);
  }
}

py::list survey_points(const KeptRun& record) {
  py::list points;
  const Survey& survey = record.model.survey;
  if (!survey.record_history) return points;
  for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
    points.append(py::make_tuple(survey.survey_x(p), survey.survey_z(p)));
  }
  return points;
}

}  // namespace

}  // namespace kaldor

PYBIND11_MODULE(_core, m) {
  using namespace kaldor;
  m.doc() = "The KALDOR library as the kaldor package uses it; see the package for the API.";

  static py::exception<ModelFault> model_fault(m, "ModelFault", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const ModelFault& e) {
      const FaultPlace& place = e.place;
      PyErr_SetObject(model_fault.ptr(),
                      py::make_tuple(std::string(e.what()), place.file, place.line,
                                     place.first_column, place.last_column, place.parameter)
                          .ptr());
    }
  });
  // The module's own reference to the type lives as long as the process.
  breakdown_type = PyErr_NewException("kaldor._core.Breakdown", PyExc_RuntimeError, nullptr);
  m.attr("Breakdown") = py::handle(breakdown_type);
  finished_type = PyErr_NewException("kaldor._core.Finished", PyExc_RuntimeError, nullptr);
  m.attr("Finished") = py::handle(finished_type);
  m.attr("GRID_NODES") = GRID_NODES;
  m.def("quantities", &quantity_table);
#ifdef KALDOR_VERSION
  m.attr("VERSION") = KALDOR_VERSION;
#endif

  py::class_<ModelData>(m, "ModelData")
      .def_readonly("source", &ModelData::source)
      .def_readonly("model_file", &ModelData::model_file)
      .def_property_readonly("anomaly",
                             [](const ModelData& model) {
                               switch (anomaly_kind_from_code(model.header.anomaly_kind)) {
                                 case AnomalyKind::body:
                                   return "body";
                                 case AnomalyKind::fault:
                                   return "fault";
                                 case AnomalyKind::raised_zone:
                                   return "zone";
                                 case AnomalyKind::none:
                                   break;
                               }
                               return "none";
                             })
      .def("text", [](const ModelData& model) { return model_text(model.header); })
      .def("parameters", &parameter_list)
      .def("parameter_table", &parameter_table)
      .def("replaced",
           [](const ModelData& model, const std::vector<std::pair<std::string, double>>& changes) {
             return loaded([&] { return model_replaced(model, changes); });
           })
      .def("rayleigh",
           [](const ModelData& model) {
             return shortest_decimal(loaded([&] { return model_rayleigh(model); }));
           })
      .def("same_as", [](const ModelData& a, const ModelData& b) { return a.header == b.header; });
  m.def("model_from_file",
        [](const std::string& path) { return loaded([&] { return model_from_file(path); }); });
  m.def(
      "model_from_text",
      [](const std::string& text, const std::string& source, const std::string& model_file) {
        return loaded([&] { return model_from_text(text, source, model_file); });
      },
      py::arg("text"), py::arg("source") = "<text>", py::arg("model_file") = "");

  py::class_<RunHandle, std::shared_ptr<RunHandle>>(m, "Run")
      .def(py::init(&start_run), py::arg("model"), py::arg("years"), py::arg("intervals"),
           py::arg("substeps"), py::arg("survey"))
      .def("step", [](RunHandle& run) { return unlocked_run([&] { return run.step(); }); })
      .def("run_to_end", [](RunHandle& run) { unlocked_run([&] { run.run_to_end(); }); })
      .def("record",
           [](RunHandle& run) {
             py::gil_scoped_release release;
             return run.record();
           })
      .def("now",
           [](RunHandle& run) {
             std::pair<float, Fields> now;
             try {
               py::gil_scoped_release release;
               now = run.now();
             } catch (const KaldorError& e) {
               raise(PyExc_RuntimeError, e.what());
             }
             return py::make_tuple(now.first, field_array(now.second.temperature),
                                   field_array(now.second.stream_function));
           })
      // Each waits for a step under way on another thread without holding the GIL.
      .def_property_readonly("finished",
                             [](RunHandle& run) {
                               py::gil_scoped_release release;
                               return run.finished();
                             })
      .def_property_readonly("intervals_done",
                             [](RunHandle& run) {
                               py::gil_scoped_release release;
                               return run.intervals_done();
                             })
      .def_property_readonly("interval_count",
                             [](RunHandle& run) {
                               py::gil_scoped_release release;
                               return run.interval_count();
                             })
      .def_property_readonly("substeps",
                             [](RunHandle& run) {
                               py::gil_scoped_release release;
                               return run.substep_count();
                             })
      .def("notes_from", [](RunHandle& run, std::size_t n) {
        std::vector<RunNote> notes;
        {
          py::gil_scoped_release release;
          notes = run.notes_from(n);
        }
        return note_list(notes);
      });

  py::class_<KeptRun, std::shared_ptr<KeptRun>>(m, "Record")
      .def_readonly("source", &KeptRun::source)
      .def_property_readonly(
          "intervals_run",
          [](const KeptRun& r) { return static_cast<std::int64_t>(r.intervals.size()); })
      .def_property_readonly("interval_count",
                             [](const KeptRun& r) { return r.model.run.interval_count; })
      .def_property_readonly("substeps", [](const KeptRun& r) { return r.model.run.substep_count; })
      .def_property_readonly("survey_points", &survey_points)
      .def_property_readonly("positions",
                             [](const KeptRun& r) { return node_positions(r.model.section); })
      .def("results_text",
           [](const Record& r) {
             std::string text;
             {
               py::gil_scoped_release release;
               text = results_text(*r);
             }
             return text;
           })
      .def("arrays", &record_arrays)
      .def_property_readonly("notes", &record_notes)
      .def_property_readonly("model_data",
                             [](const KeptRun& r) {
                               std::ostringstream text;
                               write_model_header(text, r.header);
                               return text.str();
                             })
      .def_property_readonly("options",
                             [](const KeptRun& r) {
                               py::dict options;
                               options["contact_rule"] = r.header.contact_rule;
                               options["sides"] = r.header.side_rule;
                               options["surface_heat_flow"] = r.header.heat_flow_rule;
                               options["horizontal"] = r.header.horizontal_rule;
                               options["nodes_across"] = r.model.section.nx;
                               options["nodes_down"] = r.model.section.nz;
                               return options;
                             })
      .def("write_netcdf",
           [](const Record& r, const std::string& path, const std::string& results_name) {
             unlocked_file_work(path, [&] { write_record_netcdf(*r, path, results_name); });
           })
      .def("history", &record_history)
      .def("page", &record_page)
      .def("write_results",
           [](const Record& r, const std::string& path) {
             // A grid no results file holds is the model's fault, not the file's.
             const std::string grid = results_grid_fault(r->header);
             if (!grid.empty()) throw py::value_error(grid);
             unlocked_file_work(path, [&] { write_results_file(*r, path); });
           })
      .def("export", [](const Record& r, const std::string& folder, const std::string& stem) {
        unlocked_file_work(folder, [&] { export_record(*r, folder, stem); });
      });
}
