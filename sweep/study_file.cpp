/*
 * Writes the study file, one NetCDF-4 file holding every sample of a whole study. Values per
 * sample come from the runs table's lines and the design's cells, and per-interval summaries,
 * survey temperatures and, optionally, fields come from each sample's kept history.
 * write_study_file first reads every history to size the interval, survey-point and grid
 * dimensions, then defines all dimensions, variables and attributes, leaves define mode and fills
 * the values one sample at a time. The Dataset wrapper turns each failing NetCDF status into a
 * KaldorError naming the path. The data goes to a part file that is renamed over study.nc only
 * after it closes cleanly.
 */
#include "sweep/study_file.h"

#include <netcdf.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "core/errors.h"
#include "csv_records.h"
#include "model/quantities.h"
#include "sweep/sample_history.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

// The runs table's columns of the last interval, and their quantities.
constexpr const char* kLastColumns[] = {"nusselt",
                                        "t_min_C",
                                        "t_max_C",
                                        "psi_max_abs_cm2_s",
                                        "speed_max_cm_yr",
                                        "peclet",
                                        "surface_heat_flow_mean_hfu"};
// The runs table's other real numbers, with their units and long names.
struct Column {
  const char* name;
  const char* units;
  const char* long_name;
};
// Each name is both the header column read from the runs table and the NetCDF variable written;
// the values are stored as floats.
constexpr Column kRealColumns[] = {
    {"wall_ms", "ms", "wall-clock time of the sample, set-up included"},
    {"nusselt_change", "1", "change of the Nusselt number over the steady window"},
    {"t_max_change_C", kTemperatureUnits, "change of the highest temperature over the window"},
    {"t_max_C_max", kTemperatureUnits, "highest temperature over every interval"},
    {"peclet_max", "1", "largest cell Peclet number over every interval"},
    {"excursion_C_max", kTemperatureUnits, "largest excursion over every interval"}};

// Owns one open NetCDF id, with -1 meaning closed. NC_CLOBBER lets a part file left by an earlier
// attempt be overwritten. The destructor closes the file and ignores the status, which is what
// happens when an exception unwinds past it.
class Dataset {
 public:
  Dataset(fs::path path) : path_(std::move(path)) {
    check(nc_create(path_.c_str(), NC_NETCDF4 | NC_CLOBBER, &ncid_));
  }
  ~Dataset() {
    if (ncid_ >= 0) nc_close(ncid_);
  }
  void check(int status) const {
    if (status != NC_NOERR) {
      throw KaldorError("cannot write " + path_.string() + ": " + nc_strerror(status));
    }
  }
  int dim(const char* name, std::size_t length) {
    int id = 0;
    check(nc_def_dim(ncid_, name, length, &id));
    return id;
  }
  // Float and double variables get NaN as their fill value. Slots never written, such as the
  // intervals beyond a sample's own count or every interval of a sample with none, then read as
  // NaN. Int and string variables keep the library's default fill.
  int var(const std::string& name, nc_type type, std::vector<int> dims) {
    int id = 0;
    check(nc_def_var(ncid_, name.c_str(), type, static_cast<int>(dims.size()), dims.data(), &id));
    if (type == NC_FLOAT) {
      const float fill = std::nanf("");
      check(nc_def_var_fill(ncid_, id, 0, &fill));
    } else if (type == NC_DOUBLE) {
      const double fill = std::nan("");
      check(nc_def_var_fill(ncid_, id, 0, &fill));
    }
    return id;
  }
  // An empty value writes no attribute at all, so a quantity without a standard name or units
  // leaves that attribute out instead of writing it empty.
  void text(int var, const char* name, const std::string& value) {
    if (!value.empty()) check(nc_put_att_text(ncid_, var, name, value.size(), value.c_str()));
  }
  void describe(int var, const char* long_name, const char* units) {
    text(var, "long_name", long_name);
    text(var, "units", units);
  }
  int id() const { return ncid_; }
  // ncid_ is set to -1 before nc_close, so the destructor never closes the id a second time, even
  // when this close fails and throws.
  void close() {
    const int ncid = ncid_;
    ncid_ = -1;
    check(nc_close(ncid));
  }

 private:
  fs::path path_;
  int ncid_ = -1;
};

// The cell must be a number to its very end. strtof skips leading blanks, but anything left over
// gives NaN: "2.5" gives 2.5, while "2.5 " or "abc" gives NaN. An empty cell is NaN too.
float cell_float(const std::string& cell) {
  if (cell.empty()) return std::nanf("");
  char* end = nullptr;
  const float value = std::strtof(cell.c_str(), &end);
  return end == cell.c_str() + cell.size() ? value : std::nanf("");
}

// Unlike cell_float, this trims spaces and tabs at both ends first, so a design cell written as "
// 2.5 " still gives 2.5. A blank cell gives NaN.
double cell_double(const std::string& cell) {
  std::string text = cell;
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nan("");
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() ? value : std::nan("");
}

}  // namespace

// The rows are taken in sample order, position s being sample s. The history read, the sample
// number written and the design row paired with each position all assume this.
void write_study_file(const fs::path& dir, const DesignTable& design, const std::string& header,
                      const std::vector<const RunsRow*>& rows, const StudyFileText& text,
                      bool with_fields) {
  const fs::path target = dir / "study.nc";
  // The process id keeps two processes from writing the same part file, and the leading dot keeps
  // the part file out of plain listings.
  const fs::path temporary = dir / (".study.nc." + std::to_string(::getpid()) + ".part");
  const std::size_t samples = rows.size();
  std::map<std::string, std::size_t> column;
  // Maps each header name to its position, so cells are found by name and the order of the table's
  // columns does not matter. column.at throws if a name looked up is absent.
  const std::vector<std::string> names = read_csv_records(header, "header").front().fields;
  for (std::size_t c = 0; c < names.size(); ++c) column[names[c]] = c;
  // The cells of each row, from its line (a row run now has no fields of its own).
  std::vector<std::vector<std::string>> row_cells;
  for (const RunsRow* row : rows) {
    row_cells.push_back(read_csv_records(row->line, "runs table").front().fields);
  }
  const auto cells = [&](const std::string& name) {
    std::vector<std::string> values;
    for (const std::vector<std::string>& row : row_cells) values.push_back(row[column.at(name)]);
    return values;
  };

  // 1. The sizes: the most intervals and survey points of any sample, and with the fields
  //    the grid, which must be every sample's (a sample refused before it had one aside).
  std::size_t intervals = 1;
  std::size_t points = 0;
  std::int32_t nx = 0;
  std::int32_t nz = 0;
  std::size_t grid_sample = 0;
  for (std::size_t s = 0; s < samples; ++s) {
    const std::optional<SampleHistory> history = kept_history(dir, s, with_fields);
    if (!history) {
      throw KaldorError("cannot write " + target.string() + ": sample " + std::to_string(s) +
                        " has no history kept in " + history_path(dir, s).string());
    }
    intervals = std::max(intervals, history->intervals.size());
    points = std::max(points, history->survey_x_km.size());
    // Histories without a grid are passed over. The first sample that has one fixes nx and nz, and
    // grid_sample is kept only to name that sample in the error.
    if (!with_fields || history->nx == 0) continue;
    if (nx == 0) {
      nx = history->nx;
      nz = history->nz;
      grid_sample = s;
    } else if (history->nx != nx || history->nz != nz) {
      throw KaldorError("cannot write " + target.string() + " with the fields: sample " +
                        std::to_string(grid_sample) + " ran on " + std::to_string(nx) + " x " +
                        std::to_string(nz) + " nodes and sample " + std::to_string(s) + " on " +
                        std::to_string(history->nx) + " x " + std::to_string(history->nz) +
                        ", and the file holds one grid; leave out --study-fields (the rest of "
                        "the file does not need one) or keep each sample's fields apart");
    }
  }
  // With fields left out, or no sample holding a grid, GRID_NODES sizes the grid. This only shapes
  // the x and depth dimensions, which are defined only with fields; their values then stay NaN.
  if (nx == 0) {
    nx = GRID_NODES;
    nz = GRID_NODES;
  }
  const auto across = static_cast<std::size_t>(nx);
  const auto down = static_cast<std::size_t>(nz);

  // On any throw the Dataset is destroyed during unwinding, closing the id before the handler
  // removes the part file.
  try {
    Dataset file(temporary);
    const int ncid = file.id();
    // 2. Dimensions and variables.
    const int sample_dim = file.dim("sample", samples);
    const int interval_dim = file.dim("interval", intervals);
    const int sample_var = file.var("sample", NC_INT, {sample_dim});
    file.describe(sample_var, "number of the sample: its row of the design, from 0", "1");
    const int interval_var = file.var("interval", NC_INT, {interval_dim});
    file.describe(interval_var, "number of the recorded interval", "1");

    // The names the file itself uses. A design column whose name clashes with one of them is
    // prefixed, so a column "rayleigh" becomes the variable "design_rayleigh". Each name taken is
    // added to the set, so later columns are checked against it too.
    std::set<std::string> used = {"sample",
                                  "interval",
                                  "status",
                                  "rayleigh",
                                  "message",
                                  "steady",
                                  "intervals_run",
                                  "convection_interval",
                                  "x_km",
                                  "depth_km",
                                  "survey_x_km",
                                  "survey_depth_km",
                                  kSurveyTemperature.name};
    for (const Column& c : kRealColumns) used.insert(c.name);
    for (const char* name : kLastColumns) used.insert(std::string(name) + "_last");
    for (const Quantity& q : kSummaryQuantities) used.insert(q.name);
    for (const Quantity& q : kFieldQuantities) used.insert(q.name);
    std::vector<int> design_vars;
    for (std::size_t c = 0; c < design.columns.size(); ++c) {
      std::string name = design.columns[c];
      if (used.contains(name)) name = "design_" + name;
      used.insert(name);
      // Survey columns hold words and are stored as strings; every other design column is stored
      // as a double parsed by cell_double.
      const bool words = design.kinds[c] == DesignColumn::kSurvey;
      design_vars.push_back(file.var(name, words ? NC_STRING : NC_DOUBLE, {sample_dim}));
      file.text(design_vars.back(), "long_name", "the design's " + design.columns[c]);
    }
    const int status_var = file.var("status", NC_BYTE, {sample_dim});
    // The codes 0 to 3 follow the order of flag_meanings and must stay in step with the mapping of
    // statuses to codes further down.
    const signed char flags[] = {0, 1, 2, 3};
    file.check(nc_put_att_schar(ncid, status_var, "flag_values", NC_BYTE, 4, flags));
    file.text(status_var, "flag_meanings", "ok refused broke_down timed_out");
    file.text(status_var, "long_name", "how the sample's run ended");
    const int rayleigh_var = file.var("rayleigh", NC_FLOAT, {sample_dim});
    const Quantity* rayleigh = find_quantity("rayleigh");
    file.describe(rayleigh_var, rayleigh->long_name, rayleigh->units);
    std::vector<int> last_vars;
    for (const char* name : kLastColumns) {
      last_vars.push_back(file.var(std::string(name) + "_last", NC_FLOAT, {sample_dim}));
      const Quantity* q = find_quantity(name);
      file.text(last_vars.back(), "long_name", std::string(q->long_name) + ", last interval");
      file.text(last_vars.back(), "units", q->units);
    }
    std::vector<int> real_vars;
    for (const Column& c : kRealColumns) {
      real_vars.push_back(file.var(c.name, NC_FLOAT, {sample_dim}));
      file.describe(real_vars.back(), c.long_name, c.units);
    }
    const int message_var = file.var("message", NC_STRING, {sample_dim});
    file.text(message_var, "long_name", "why the sample was refused, broke down or timed out");
    const int steady_var = file.var("steady", NC_STRING, {sample_dim});
    file.text(steady_var, "long_name", "whether --until-steady stopped the run (yes, no)");
    const int runs_var = file.var("intervals_run", NC_INT, {sample_dim});
    file.describe(runs_var, "number of intervals run", "1");
    const int convection_var = file.var("convection_interval", NC_INT, {sample_dim});
    file.describe(convection_var, "first interval with convection (0: none)", "1");

    // Per-interval summaries are indexed by sample and then interval.
    const std::vector<int> per_interval = {sample_dim, interval_dim};
    std::vector<int> summary_vars;
    for (const Quantity& q : kSummaryQuantities) {
      // The Rayleigh number is already a per-sample variable of that name, taken from the runs
      // table, so its summary slot is marked -1 and skipped both when defining and when writing.
      if (std::string_view(q.name) == "rayleigh") {
        summary_vars.push_back(-1);
        continue;
      }
      summary_vars.push_back(file.var(q.name, NC_FLOAT, per_interval));
      file.describe(summary_vars.back(), q.long_name, q.units);
      file.text(summary_vars.back(), "standard_name", q.standard_name);
      // The first summary quantity is the interval's time (all[0] below). Every later one names
      // time_yr as its coordinate.
      if (summary_vars.size() > 1) file.text(summary_vars.back(), "coordinates", "time_yr");
    }
    int point_dim = -1;
    int survey_vars[3] = {-1, -1, -1};
    // The survey variables exist only when some sample has survey points, otherwise survey_vars
    // stays at -1. Writes to them happen only for samples with points, and points is the largest
    // count of any sample, so those writes fit.
    if (points > 0) {
      point_dim = file.dim("survey_point", points);
      survey_vars[0] = file.var("survey_x_km", NC_FLOAT, {sample_dim, point_dim});
      file.describe(survey_vars[0], "survey point's distance from the left edge", kLengthUnits);
      survey_vars[1] = file.var("survey_depth_km", NC_FLOAT, {sample_dim, point_dim});
      file.describe(survey_vars[1], "survey point's depth below the surface", kLengthUnits);
      survey_vars[2] =
          file.var(kSurveyTemperature.name, NC_FLOAT, {sample_dim, point_dim, interval_dim});
      file.describe(survey_vars[2], "temperature at the survey point at the interval's end",
                    kSurveyTemperature.units);
      file.text(survey_vars[2], "coordinates", "time_yr survey_x_km survey_depth_km");
    }
    int x_var = -1;
    int depth_var = -1;
    std::vector<int> field_vars;
    if (with_fields) {
      const int depth_dim = file.dim("depth", down);
      const int x_dim = file.dim("x", across);
      x_var = file.var("x_km", NC_FLOAT, {sample_dim, x_dim});
      file.describe(x_var, "distance from the left edge", kLengthUnits);
      depth_var = file.var("depth_km", NC_FLOAT, {sample_dim, depth_dim});
      file.describe(depth_var, "depth below the surface", kLengthUnits);
      // One chunk holds one sample's whole series of one field: 1 × intervals × depth × x. Each
      // field is compressed with shuffle at deflate level 4.
      const std::size_t chunk[4] = {1, intervals, down, across};
      for (const Quantity& q : kFieldQuantities) {
        const int id = file.var(q.name, NC_FLOAT, {sample_dim, interval_dim, depth_dim, x_dim});
        file.check(nc_def_var_chunking(ncid, id, NC_CHUNKED, chunk));
        file.check(nc_def_var_deflate(ncid, id, 1, 1, 4));
        file.describe(id, q.long_name, q.units);
        file.text(id, "standard_name", q.standard_name);
        file.text(id, "coordinates", "time_yr x_km depth_km");
        field_vars.push_back(id);
      }
    }
    // Empty texts, such as a blank version, write no attribute because text() skips them.
    file.text(NC_GLOBAL, "Conventions", "CF-1.8");
    file.text(NC_GLOBAL, "title", "KALDOR study of " + text.design_file);
    file.text(NC_GLOBAL, "source", "kaldor-sweep " + text.version);
    file.text(NC_GLOBAL, "design_file", text.design_file);
    file.text(NC_GLOBAL, "base_model_file", text.base_model_file);
    file.text(NC_GLOBAL, "model_data", text.base_model);
    // Leaves define mode, which must come before any value is put; no dimension or variable can be
    // added after this.
    file.check(nc_enddef(ncid));

    // 3. Values on sample, from the runs table and the design.
    std::vector<int> numbers(samples);
    for (std::size_t s = 0; s < samples; ++s) numbers[s] = static_cast<int>(s);
    file.check(nc_put_var_int(ncid, sample_var, numbers.data()));
    std::vector<int> interval_numbers(intervals);
    // Sample numbers run from 0, matching the design's rows, while interval numbers run from 1.
    for (std::size_t k = 0; k < intervals; ++k) interval_numbers[k] = static_cast<int>(k + 1);
    file.check(nc_put_var_int(ncid, interval_var, interval_numbers.data()));
    const auto put_strings = [&](int var, const std::vector<std::string>& values) {
      std::vector<const char*> pointers;
      for (const std::string& value : values) pointers.push_back(value.c_str());
      file.check(nc_put_var_string(ncid, var, pointers.data()));
    };
    const auto put_floats = [&](int var, const std::vector<std::string>& values) {
      std::vector<float> numbers_of(values.size());
      std::transform(values.begin(), values.end(), numbers_of.begin(), cell_float);
      file.check(nc_put_var_float(ncid, var, numbers_of.data()));
    };
    const auto put_ints = [&](int var, const std::vector<std::string>& values) {
      std::vector<int> numbers_of;
      // atoi turns a blank or non-numeric cell into 0. For convection_interval, 0 also means no
      // convection.
      for (const std::string& value : values) numbers_of.push_back(std::atoi(value.c_str()));
      file.check(nc_put_var_int(ncid, var, numbers_of.data()));
    };
    for (std::size_t c = 0; c < design.columns.size(); ++c) {
      std::vector<std::string> values;
      // Every row of the design is written into the sample dimension, which was sized by the runs
      // rows. The two counts must agree.
      for (const CsvRecord& row : design.rows) values.push_back(row.fields[c]);
      if (design.kinds[c] == DesignColumn::kSurvey) {
        put_strings(design_vars[c], values);
      } else {
        std::vector<double> reals(values.size());
        std::transform(values.begin(), values.end(), reals.begin(), cell_double);
        file.check(nc_put_var_double(ncid, design_vars[c], reals.data()));
      }
    }
    std::vector<signed char> codes;
    for (const std::string& status : cells("status")) {
      // Any status other than the three named here is stored as 3, timed_out.
      codes.push_back(status == "ok"           ? 0
                      : status == "refused"    ? 1
                      : status == "broke_down" ? 2
                                               : 3);
    }
    file.check(nc_put_var_schar(ncid, status_var, codes.data()));
    put_floats(rayleigh_var, cells("rayleigh"));
    for (std::size_t n = 0; n < std::size(kLastColumns); ++n) {
      put_floats(last_vars[n], cells(kLastColumns[n]));
    }
    for (std::size_t n = 0; n < std::size(kRealColumns); ++n) {
      put_floats(real_vars[n], cells(kRealColumns[n].name));
    }
    put_strings(message_var, cells("message"));
    put_strings(steady_var, cells("steady"));
    put_ints(runs_var, cells("intervals_run"));
    put_ints(convection_var, cells("convection_interval"));

    // 4. Each sample's history, one sample at a time.
    for (std::size_t s = 0; s < samples; ++s) {
      // Each history is read again, not kept from the first pass, so only one sample's history,
      // fields included, is held in memory at a time.
      const SampleHistory history = *kept_history(dir, s, with_fields);
      const std::size_t count = history.intervals.size();
      // A sample with no intervals writes nothing here, leaving its slots at NaN.
      if (count == 0) continue;
      const std::size_t start[4] = {s, 0, 0, 0};
      // For the two-dimensional summary variables only the first two counts are used: one sample
      // and `count` intervals. The field variables use all four.
      const std::size_t along[4] = {1, count, down, across};
      for (std::size_t n = 0; n < kSummaryQuantities.size(); ++n) {
        if (summary_vars[n] < 0) continue;
        std::vector<float> values;
        for (const IntervalSummary& row : history.intervals) {
          // Index n picks the member for the n-th entry of kSummaryQuantities, so this order must
          // follow that table's order.
          const float all[] = {row.time_years,      row.temperature_min,
                               row.temperature_max, row.stream_function_max_abs,
                               row.speed_max,       row.surface_heat_flow_mean,
                               row.nusselt,         row.rayleigh,
                               row.peclet,          row.excursion};
          values.push_back(all[n]);
        }
        file.check(nc_put_vara_float(ncid, summary_vars[n], start, along, values.data()));
      }
      const std::size_t point_count = history.survey_x_km.size();
      if (point_count > 0) {
        const std::size_t at[3] = {s, 0, 0};
        const std::size_t span[2] = {1, point_count};
        file.check(nc_put_vara_float(ncid, survey_vars[0], at, span, history.survey_x_km.data()));
        file.check(
            nc_put_vara_float(ncid, survey_vars[1], at, span, history.survey_depth_km.data()));
        // history.survey[p] holds point p's temperature at the end of each interval, `count`
        // values written along the interval axis.
        for (std::size_t p = 0; p < point_count; ++p) {
          const std::size_t point_at[3] = {s, p, 0};
          const std::size_t point_span[3] = {1, 1, count};
          file.check(nc_put_vara_float(ncid, survey_vars[2], point_at, point_span,
                                       history.survey[p].data()));
        }
      }
      // A sample without a grid leaves its fields and coordinates at NaN.
      if (with_fields && history.nx != 0) {
        const std::size_t x_span[2] = {1, across};
        const std::size_t depth_span[2] = {1, down};
        file.check(nc_put_vara_float(ncid, x_var, start, x_span, history.x_km.data()));
        file.check(nc_put_vara_float(ncid, depth_var, start, depth_span, history.depth_km.data()));
        // Each interval's vector holds every field quantity one after another, across × down
        // values each. Field f is the slice from f × per_field to (f + 1) × per_field: on a 3 × 2
        // grid, per_field is 6 and the second field takes values 6 to 11.
        const std::size_t per_field = across * down;
        for (std::size_t f = 0; f < field_vars.size(); ++f) {
          std::vector<float> values;
          values.reserve(count * per_field);
          for (const std::vector<float>& interval : history.fields) {
            values.insert(values.end(),
                          interval.begin() + static_cast<std::ptrdiff_t>(f * per_field),
                          interval.begin() + static_cast<std::ptrdiff_t>((f + 1) * per_field));
          }
          file.check(nc_put_vara_float(ncid, field_vars[f], start, along, values.data()));
        }
      }
    }
    // The file must be complete and closed before the rename, so study.nc only ever appears fully
    // written.
    file.close();
    std::error_code ec;
    // The rename replaces any earlier study.nc. If it fails, the throw reaches the handler below,
    // which removes the part file.
    fs::rename(temporary, target, ec);
    if (ec) throw KaldorError("cannot write " + target.string() + ": " + ec.message());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

}  // namespace kaldor
