// The module's entry points for the page's JavaScript (embind): a model's parameters read and
// changed by name, runs made interval by interval with what their record holds, the table of
// the quantities a run reports, and the contour lines of a field. Faults come back as messages
// (a field "error", or an empty string for none), never as exceptions, so that the page can
// show them.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contouring/contour_grid.h"
#include "contouring/contour_trace.h"
#include "core/errors.h"
#include "formats/parameter_texts.h"
#include "model/anomaly.h"
#include "model/interval_quantities.h"
#include "model/model_numbers.h"
#include "model/physical_constants.h"
#include "model/quantities.h"
#include "runs/run_notes.h"
#include "runs/run_request.h"
#include "web/classic_pages.h"
#include "web/model_form.h"
#include "web/web_run.h"

namespace kaldor {

namespace {

using emscripten::val;

// A copy of n floats as a JavaScript Float32Array (the memory view alone would move when
// the module's memory grows).
val float_array(const float* values, std::size_t n) {
  return val::global("Float32Array").new_(emscripten::typed_memory_view(n, values));
}

val field_array(const Field& field) {
  return float_array(field.data(), field.count());
}

val string_array(const std::vector<std::string>& texts) {
  val array = val::array();
  for (const std::string& text : texts) array.call<void>("push", text);
  return array;
}

// A count given by the page as a JavaScript number, when it is a whole number that a count
// can hold (NaN, infinities and fractions are not).
bool whole_count(double value, std::int64_t& count) {
  if (!(value >= -1.0e15 && value <= 1.0e15) || value != std::floor(value)) return false;
  count = static_cast<std::int64_t>(value);
  return true;
}

val failure(const std::string& why) {
  val result = val::object();
  result.set("ok", false);
  result.set("error", why);
  return result;
}

// The fields of a picture: temperature, stream function and the fluid's velocity at every
// node (cm per year across and upwards), each 31 x 31 row by row from the surface.
void set_fields(val& out, const Fields& fields, const NodeVelocities& velocities) {
  out.set("temperature", field_array(fields.temperature));
  out.set("streamFunction", field_array(fields.stream_function));
  out.set("velocityAcross", field_array(velocities.across));
  out.set("velocityUp", field_array(velocities.up));
}

// The summary row under the names of the table of quantities (time_yr, t_min_C, ...).
val summary_object(const IntervalSummary& s) {
  const auto values = summary_values(s);
  val summary = val::object();
  for (std::size_t n = 0; n < kSummaryQuantities.size(); ++n) {
    summary.set(kSummaryQuantities[n].name, values[n]);
  }
  return summary;
}

val quantity_object(const Quantity& q) {
  val out = val::object();
  out.set("name", std::string(q.name));
  out.set("longName", std::string(q.long_name));
  out.set("units", std::string(q.units));
  out.set("standardName", std::string(q.standard_name));
  out.set("description", std::string(q.description));
  return out;
}

// Every quantity a run reports, by name: {name, longName, units, standardName, description}.
val quantities() {
  val out = val::object();
  for (const Quantity& q : kSummaryQuantities) out.set(q.name, quantity_object(q));
  for (const Quantity& q : kFieldQuantities) out.set(q.name, quantity_object(q));
  for (const Quantity* q : {&kSurfaceHeatFlow, &kSurveyTemperature}) {
    out.set(q->name, quantity_object(*q));
  }
  return out;
}

// The notes of a run: {code, interval, text, numbers: {name: value}}.
val note_array(const std::vector<RunNote>& notes) {
  val array = val::array();
  for (const RunNote& note : notes) {
    val out = val::object();
    out.set("code", note.code);
    out.set("interval", note.interval);
    out.set("text", note.text);
    val numbers = val::object();
    for (const auto& [name, value] : note.numbers) numbers.set(name, value);
    out.set("numbers", numbers);
    array.call<void>("push", out);
  }
  return array;
}

// The lines of one level, each handed over as a Float32Array of x, y pairs.
class PolylineCollector : public PathSink {
 public:
  void path_traced(const ContourPath& path) override {
    std::vector<float> xy;
    xy.reserve(static_cast<std::size_t>(path.count) * 2);
    for (std::int32_t n = 0; n < path.count; ++n) {
      xy.push_back(path.points[static_cast<std::size_t>(n)].x);
      xy.push_back(path.points[static_cast<std::size_t>(n)].y);
    }
    lines.call<void>("push", float_array(xy.data(), xy.size()));
  }
  val lines = val::array();
};

// The contour lines of a 31 x 31 field (row by row from the surface) at each of levels, traced
// by the contouring that draws the console's pages: for each level an array of polylines, each
// a Float32Array of x, y in node coordinates (x across from the left, y down from the surface,
// both from 0). A level outside the field's range has no lines.
val contour_lines(const val& field, const val& levels) {
  const std::vector<float> values = emscripten::convertJSArrayToNumberVector<float>(field);
  const std::vector<double> wanted = emscripten::vecFromJSArray<double>(levels);
  val out = val::array();
  if (values.size() != static_cast<std::size_t>(GRID_NODES) * GRID_NODES) return out;
  ContourGrid grid;
  grid.values = values;
  grid.dim_x = GRID_NODES;
  grid.nx = GRID_NODES;
  grid.ny = GRID_NODES;
  grid.dx = 1.0F;
  grid.dy = 1.0F;
  // Large (its marks and path): kept off the stack.
  const auto tracer = std::make_unique<ContourTracer>(grid);
  for (const double level : wanted) {
    PolylineCollector collector;
    if (tracer->has_range()) tracer->trace_level(static_cast<float>(level), collector);
    out.call<void>("push", collector.lines);
  }
  return out;
}

val form_object(const ModelForm& form) {
  val result = val::object();
  result.set("ok", true);
  result.set("text", form.text);
  val parameters = val::array();
  for (const HeaderParameter& p : form.parameters) {
    val parameter = val::object();
    parameter.set("name", p.name);
    parameter.set("value", p.value);
    parameter.set("integer", p.integer);
    parameter.set("width", p.width);
    parameter.set("decimals", p.decimals);
    // What the parameter is, in the sentence of the table of parameter texts.
    parameter.set("description", std::string(parameter_text(p.name).description));
    parameters.call<void>("push", parameter);
  }
  result.set("parameters", parameters);
  result.set("rayleigh", form.rayleigh);
  result.set("anomalyKind", form.header.anomaly_kind);
  result.set("widthKm", form.header.section_width);
  result.set("depthKm", form.header.section_depth);
  val outline = val::array();
  for (const OutlinePoint& point : form.outline) {
    outline.call<void>("push", point.x_km);
    outline.call<void>("push", point.z_km);
  }
  result.set("outline", outline);
  result.set("outlineClosed", form.outline_closed);
  return result;
}

val describe_model(const std::string& text, const std::string& source) {
  try {
    return form_object(read_model_form(text, source));
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

val change_model(const std::string& text, const std::string& name, double value) {
  try {
    return form_object(changed_model_form(text, name, value));
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

// Several parameters set together: names and values, arrays of the same length.
val change_model_many(const std::string& text, const val& names, const val& values) {
  try {
    const auto name_list = emscripten::vecFromJSArray<std::string>(names);
    const auto value_list = emscripten::vecFromJSArray<double>(values);
    std::vector<ParameterChange> changes;
    for (std::size_t n = 0; n < name_list.size() && n < value_list.size(); ++n) {
      changes.push_back({name_list[n], value_list[n]});
    }
    return form_object(changed_model_form(text, changes));
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

// A run for the page: begun, then stepped one interval at a time.
class PageRun {
 public:
  // survey: x and z of each survey point in km, one after the other (empty: no history).
  std::string begin(const std::string& text, double years, double intervals, double substeps,
                    const val& survey) {
    run_.reset();
    try {
      RunRequest request;
      request.years = years;
      if (!whole_count(intervals, request.intervals) || !whole_count(substeps, request.substeps)) {
        return "the intervals and sub-steps must be whole numbers";
      }
      const std::vector<double> xz = emscripten::vecFromJSArray<double>(survey);
      for (std::size_t n = 0; n + 1 < xz.size(); n += 2) {
        request.survey.push_back({static_cast<float>(xz[n]), static_cast<float>(xz[n + 1])});
      }
      run_ = std::make_unique<WebRun>(text, request, "the model");
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  std::string step() {
    if (!run_) return "no run has begun";
    try {
      run_->step();
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  bool begun() const { return run_ != nullptr; }
  bool finished() const { return run_ && run_->run().finished(); }
  int intervals_done() const { return run_ ? run_->run().intervals_done() : 0; }
  int interval_count() const { return run_ ? run_->run().interval_count() : 0; }
  bool has_history() const { return run_ && run_->run().model().survey.record_history; }
  // The length of a sub-step, years.
  double substep_years() const {
    return run_ ? static_cast<double>(run_->run().model().run.time_step) / SECONDS_PER_YEAR_RUN
                : 0.0;
  }

  // The heat flow the model's layers carry by conduction alone, HFU: what the summary's
  // Nusselt number is reckoned against.
  double conductive_heat_flow() const {
    return run_ ? kaldor::conductive_heat_flow(run_->run().model().section,
                                               run_->run().model().layers)
                : 0.0;
  }

  val initial_state() const {
    val out = val::object();
    if (!run_) return out;
    const Fields& fields = run_->initial_fields();
    set_fields(out, fields, node_velocities(fields.stream_function, run_->run().model().section));
    return out;
  }

  // Interval k of the run's record: its fields as the results file holds them, their
  // velocities, each column's surface heat flow and its summary row.
  val interval(int k) const {
    val out = val::object();
    if (!run_ || k < 1 || k > run_->run().intervals_done()) return out;
    const IntervalRecord& record = run_->interval(k);
    out.set("interval", k);
    out.set("timeYr", record.summary.time_years);
    out.set("plotTimeYr", record.plot_time);
    set_fields(out, record.fields, record.velocities);
    const std::int32_t columns = record.surface_heat_flow.size();
    val flow = val::global("Float32Array").new_(columns);
    for (std::int32_t i = 1; i <= columns; ++i) flow.set(i - 1, record.surface_heat_flow(i));
    out.set("heatFlow", flow);
    out.set("summary", summary_object(record.summary));
    return out;
  }

  // Interval k's temperature and stream function as the run holds them (32-bit, unrounded).
  val run_fields(int k) const {
    val out = val::object();
    if (!run_ || k < 1 || k > run_->run().intervals_done()) return out;
    const Fields& fields = run_->run().intervals()[static_cast<std::size_t>(k - 1)].fields;
    out.set("temperature", field_array(fields.temperature));
    out.set("streamFunction", field_array(fields.stream_function));
    return out;
  }

  // The notes of the run's record so far.
  val notes() const { return run_ ? note_array(run_->record().notes) : val::array(); }
  std::string results_text() const { return run_ ? run_->results_text() : ""; }
  std::string summary_csv() const { return run_ ? run_->summary_csv() : ""; }

  val page(const std::string& kind, int k, const std::string& stem) const {
    if (!run_) return failure("no run has begun");
    const std::optional<RunPage> page = run_page_named(kind);
    if (!page) return failure("no page is called " + kind);
    try {
      const ClassicPageFile file = draw_classic_page(run_->run(), *page, k, stem);
      val out = val::object();
      out.set("ok", true);
      out.set("name", file.name);
      out.set("svg", file.svg);
      out.set("messages", string_array(file.messages));
      return out;
    } catch (const std::exception& e) {
      return failure(e.what());
    }
  }

 private:
  std::unique_ptr<WebRun> run_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(kaldor) {
  emscripten::function("describeModel", &describe_model);
  emscripten::function("changeModel", &change_model);
  emscripten::function("changeModelMany", &change_model_many);
  emscripten::function("quantities", &quantities);
  emscripten::function("contourLines", &contour_lines);
  emscripten::class_<PageRun>("PageRun")
      .constructor<>()
      .function("begin", &PageRun::begin)
      .function("step", &PageRun::step)
      .function("begun", &PageRun::begun)
      .function("finished", &PageRun::finished)
      .function("intervalsDone", &PageRun::intervals_done)
      .function("intervalCount", &PageRun::interval_count)
      .function("hasHistory", &PageRun::has_history)
      .function("substepYears", &PageRun::substep_years)
      .function("conductiveHeatFlow", &PageRun::conductive_heat_flow)
      .function("initialState", &PageRun::initial_state)
      .function("interval", &PageRun::interval)
      .function("runFields", &PageRun::run_fields)
      .function("notes", &PageRun::notes)
      .function("resultsText", &PageRun::results_text)
      .function("summaryCsv", &PageRun::summary_csv)
      .function("page", &PageRun::page);
}

}  // namespace kaldor
