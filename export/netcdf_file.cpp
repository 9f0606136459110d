#include "export/netcdf_file.h"

#include <netcdf.h>
#include <netcdf_mem.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "export/output_file.h"
#include "model/quantities.h"

namespace kaldor {

namespace {

// The text attributes of one variable; an empty text is left out.
struct VariableText {
  const char* name;
  const char* long_name;
  const char* units;
  const char* standard_name;
};

VariableText text_of(const Quantity& q) {
  return {q.name, q.long_name, q.units, q.standard_name};
}

// The summary's quantities on time are every one but the time itself, which is the
// coordinate.
constexpr std::size_t kSummaryVariableCount = kSummaryQuantities.size() - 1;

constexpr const char* kComment =
    "Velocities and speeds in cm per year of 31,558,000 seconds. Heat flow in HFU "
    "(1e-6 cal cm-2 s-1). The fields hold every digit of the results file's 32-bit values.";

// Variable ids in the order they are defined.
enum VariableId : int {
  kTime = 0,
  kDepth,
  kX,
  kInterval,
  kFirstField,
  kFirstSummary = kFirstField + static_cast<int>(kFieldQuantities.size()),
};

}  // namespace

NetcdfFile::NetcdfFile(std::filesystem::path path, const Section& section, const NetcdfRunText& run,
                       PartFileList* part_files)
    : path_(std::move(path)), part_files_(part_files) {
  try {
    define(section, run);
  } catch (...) {
    discard();
    throw;
  }
}

NetcdfFile::~NetcdfFile() {
  discard();
}

void NetcdfFile::discard() {
  if (ncid_ >= 0) nc_abort(ncid_);
  ncid_ = -1;
}

void NetcdfFile::define(const Section& section, const NetcdfRunText& run) {
  // The dataset is built in memory and written out whole by commit(), through a temporary
  // name like every other file of the export: a write that fails then names its reason,
  // and the library never meets a failed write (it cannot release a dataset after one).
  // (Its memory starts at a page and grows as records come. Fill values stay on, so that
  // every byte of it is written before the file is.)
  int ncid = -1;
  check(nc_create_mem(path_.c_str(), NC_CLOBBER, 0, &ncid));
  ncid_ = ncid;

  // 1. Dimensions and variables.
  int time_dim = 0;
  int depth_dim = 0;
  int x_dim = 0;
  check(nc_def_dim(ncid_, "time", NC_UNLIMITED, &time_dim));
  check(nc_def_dim(ncid_, "depth", static_cast<std::size_t>(section.nz), &depth_dim));
  check(nc_def_dim(ncid_, "x", static_cast<std::size_t>(section.nx), &x_dim));
  const int field_dims[3] = {time_dim, depth_dim, x_dim};
  int id = 0;
  check(nc_def_var(ncid_, "time", NC_FLOAT, 1, &time_dim, &id));
  check(nc_def_var(ncid_, "depth", NC_FLOAT, 1, &depth_dim, &id));
  check(nc_def_var(ncid_, "x", NC_FLOAT, 1, &x_dim, &id));
  check(nc_def_var(ncid_, "interval", NC_INT, 1, &time_dim, &id));
  for (const Quantity& field : kFieldQuantities) {
    check(nc_def_var(ncid_, field.name, NC_FLOAT, 3, field_dims, &id));
  }
  for (std::size_t n = 1; n < kSummaryQuantities.size(); ++n) {
    check(nc_def_var(ncid_, kSummaryQuantities[n].name, NC_FLOAT, 1, &time_dim, &id));
  }
  // The survey points' temperature history, on dimensions of its own.
  if (!run.survey.x_km.empty()) define_survey(run.survey);

  // 2. Attributes.
  auto text = [&](int var, const char* name, const std::string& value) {
    if (!value.empty()) check(nc_put_att_text(ncid_, var, name, value.size(), value.c_str()));
  };
  auto describe = [&](int var, const VariableText& t) {
    text(var, "long_name", t.long_name);
    text(var, "units", t.units);
    text(var, "standard_name", t.standard_name);
  };
  describe(kTime, {"time", "time since the start of the run", kYearsUnits, ""});
  text(kTime, "axis", "T");
  describe(kDepth, {"depth", "depth below the surface", kLengthUnits, "depth"});
  text(kDepth, "positive", "down");
  text(kDepth, "axis", "Z");
  describe(kX, {"x", "distance from the left edge", kLengthUnits, ""});
  text(kX, "axis", "X");
  describe(kInterval, {"interval", "number of the recorded interval", "1", ""});
  for (std::size_t n = 0; n < kFieldQuantities.size(); ++n) {
    describe(kFirstField + static_cast<int>(n), text_of(kFieldQuantities[n]));
  }
  for (std::size_t n = 0; n < kSummaryVariableCount; ++n) {
    describe(kFirstSummary + static_cast<int>(n), text_of(kSummaryQuantities[n + 1]));
  }
  text(NC_GLOBAL, "Conventions", "CF-1.8");
  text(NC_GLOBAL, "title", "KALDOR run of " + run.results_file);
  text(NC_GLOBAL, "source", "KALDOR results file " + run.results_file + ", by kaldor-export");
  text(NC_GLOBAL, "comment", kComment);
  text(NC_GLOBAL, "model_data", run.model_data);
  check(nc_put_att_float(ncid_, NC_GLOBAL, "rayleigh_number", NC_FLOAT, 1, &run.rayleigh));
  check(nc_enddef(ncid_));

  // 3. The coordinates of the nodes, as the other files of the export give them.
  std::vector<float> depth;
  std::vector<float> x;
  for (std::int32_t j = 1; j <= section.nz; ++j) depth.push_back(node_depth_km(section, j));
  for (std::int32_t i = 1; i <= section.nx; ++i) x.push_back(node_x_km(section, i));
  check(nc_put_var_float(ncid_, kDepth, depth.data()));
  check(nc_put_var_float(ncid_, kX, x.data()));
  if (!run.survey.x_km.empty()) write_survey(run.survey);
}

void NetcdfFile::define_survey(const NetcdfSurvey& survey) {
  int point_dim = 0;
  int sample_dim = 0;
  check(nc_def_dim(ncid_, "survey_point", survey.x_km.size(), &point_dim));
  check(nc_def_dim(ncid_, "sample", survey.years.size(), &sample_dim));
  const int dims[2] = {point_dim, sample_dim};
  check(nc_def_var(ncid_, "sample_time", NC_DOUBLE, 1, &sample_dim, &survey_ids_[0]));
  check(nc_def_var(ncid_, "survey_x", NC_FLOAT, 1, &point_dim, &survey_ids_[1]));
  check(nc_def_var(ncid_, "survey_depth", NC_FLOAT, 1, &point_dim, &survey_ids_[2]));
  check(nc_def_var(ncid_, kSurveyTemperature.name, NC_FLOAT, 2, dims, &survey_ids_[3]));
  auto text = [&](int var, const char* name, const char* value) {
    check(nc_put_att_text(ncid_, var, name, std::string_view(value).size(), value));
  };
  text(survey_ids_[0], "long_name", "time of the survey sample since the start of the run");
  text(survey_ids_[0], "units", kYearsUnits);
  text(survey_ids_[1], "long_name", "survey point's distance from the left edge");
  text(survey_ids_[1], "units", kLengthUnits);
  text(survey_ids_[2], "long_name", "survey point's depth below the surface");
  text(survey_ids_[2], "units", kLengthUnits);
  text(survey_ids_[2], "positive", "down");
  text(survey_ids_[3], "long_name", kSurveyTemperature.long_name);
  text(survey_ids_[3], "units", kSurveyTemperature.units);
  text(survey_ids_[3], "standard_name", kSurveyTemperature.standard_name);
  text(survey_ids_[3], "coordinates", "survey_x survey_depth sample_time");
}

void NetcdfFile::write_survey(const NetcdfSurvey& survey) {
  check(nc_put_var_double(ncid_, survey_ids_[0], survey.years.data()));
  check(nc_put_var_float(ncid_, survey_ids_[1], survey.x_km.data()));
  check(nc_put_var_float(ncid_, survey_ids_[2], survey.depth_km.data()));
  for (std::size_t p = 0; p < survey.samples.size(); ++p) {
    const std::size_t start[2] = {p, 0};
    const std::size_t count[2] = {1, survey.years.size()};
    check(nc_put_vara_float(ncid_, survey_ids_[3], start, count, survey.samples[p].data()));
  }
}

void NetcdfFile::add_interval(const Fields& fields, const NodeVelocities& velocities,
                              const IntervalSummary& summary) {
  // Field storage runs along a row of one depth, as (depth, x) does.
  const std::size_t record[1] = {records_};
  const std::size_t one[1] = {1};
  const std::size_t start[3] = {records_, 0, 0};
  const std::size_t count[3] = {1, static_cast<std::size_t>(fields.temperature.nz()),
                                static_cast<std::size_t>(fields.temperature.nx())};
  check(nc_put_vara_float(ncid_, kTime, record, one, &summary.time_years));
  const int interval = summary.interval;
  check(nc_put_vara_int(ncid_, kInterval, record, one, &interval));
  const std::array<const Field*, kFieldQuantities.size()> field_values = {
      &fields.temperature, &fields.stream_function, &velocities.across, &velocities.up};
  for (std::size_t n = 0; n < kFieldQuantities.size(); ++n) {
    check(nc_put_vara_float(ncid_, kFirstField + static_cast<int>(n), start, count,
                            field_values[n]->data()));
  }
  const auto values = summary_values(summary);
  for (std::size_t n = 0; n < kSummaryVariableCount; ++n) {
    check(
        nc_put_vara_float(ncid_, kFirstSummary + static_cast<int>(n), record, one, &values[n + 1]));
  }
  ++records_;
}

void NetcdfFile::commit() {
  NC_memio memory{};
  const int ncid = ncid_;
  ncid_ = -1;
  check(nc_close_memio(ncid, &memory));
  // The library hands over the memory with the bytes.
  const std::unique_ptr<void, decltype(&std::free)> bytes(memory.memory, &std::free);
  write_whole_file(path_, std::string_view(static_cast<const char*>(memory.memory), memory.size),
                   part_files_);
}

void NetcdfFile::check(int status) const {
  if (status != NC_NOERR) {
    throw FileError("cannot write " + path_.string() + ": " + nc_strerror(status), path_.string());
  }
}

}  // namespace kaldor
