#include "python/record_files.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "core/errors.h"
#include "core/text_lines.h"
#include "export/exporter.h"
#include "export/netcdf_file.h"
#include "export/output_file.h"
#include "formats/model_loading.h"
#include "model/interval_quantities.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    if (ec) {
      throw FileError("cannot find the temporary folder for the export: " + ec.message(),
                      folder.string(), ec.value());
    }
    std::string pattern = (folder / "kaldor_export_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      const int error = errno;
      throw FileError("cannot make a temporary folder for the export in " + folder.string() + ": " +
                          std::string(std::strerror(error)),
                      folder.string(), error);
    }
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A name the system cannot open: empty (no such file), or holding a NUL byte (the system would
// open the name up to it).
void check_name(const std::string& path, const std::string& what) {
  if (path.empty()) {
    throw FileError("cannot write " + what + " with no name: " + std::strerror(ENOENT), path,
                    ENOENT);
  }
  if (path.find('\0') != std::string::npos) {
    throw FileError(
        "cannot write " + what + " " + escaped_text(path) + ": a file name cannot hold a NUL byte",
        path, EINVAL);
  }
}

}  // namespace

void write_results_file(const KeptRun& record, const std::string& path) {
  check_name(path, "the results file");
  if (!record.model_file.empty() && same_file(path, record.model_file)) {
    throw FileError("the results file " + path + " would replace the model data file " +
                        record.model_file + "; choose another name",
                    path, EEXIST);
  }
  write_whole_file(path, results_text(record));
}

void export_record(const KeptRun& record, const std::string& folder, const std::string& stem) {
  check_name(folder, "into the folder");
  check_name(stem, "the export named");
  if (!results_grid_fault(record.header).empty()) {
    // A grid no results file holds: the same files, written from the run's record (its
    // fields and times as a results file would hold them).
    ExportRequest request(stem + ".res", folder);
    std::ostringstream table;
    const std::vector<IntervalRecord>& intervals = record.record.intervals;
    export_intervals(
        request, record.header, static_cast<std::int32_t>(intervals.size()),
        [&](std::int32_t k) {
          const IntervalRecord& interval = intervals[static_cast<std::size_t>(k - 1)];
          return std::optional<IntervalBlock>(
              IntervalBlock{interval.summary.time_years, interval.fields});
        },
        table);
    return;
  }
  // kaldor-export itself, given the results file under the stem's name in a folder of its own.
  TemporaryFolder scratch;
  const fs::path results = scratch.path() / (stem + ".res");
  write_whole_file(results, results_text(record));
  std::ostringstream table;  // the summary kaldor-export prints
  export_results(ExportRequest(results.string(), folder), table);
}

void write_record_netcdf(const KeptRun& record, const std::string& path,
                         const std::string& results_name) {
  check_name(path, "the NetCDF file");
  if (!record.model_file.empty() && same_file(path, record.model_file)) {
    throw FileError("the NetCDF file " + path + " would replace the model data file " +
                        record.model_file + "; choose another name",
                    path, EEXIST);
  }
  // The model as the results file's header gives it to kaldor-export, for the Rayleigh
  // number and the nodes' places.
  auto model = std::make_unique<ModelState>();
  load_header(record.header, record.source, *model);
  std::ostringstream model_data;
  write_model_header(model_data, record.header);

  const RunRecord& run = record.record;
  NetcdfSurvey survey;
  if (record.model.survey.record_history) {
    const Survey& points = record.model.survey;
    for (std::int32_t p = 1; p <= points.survey_count; ++p) {
      survey.x_km.push_back(points.survey_x(p));
      survey.depth_km.push_back(points.survey_z(p));
    }
    survey.years = run.survey.years;
    survey.samples = run.survey.samples;
  }
  NetcdfFile file(path, model->section,
                  NetcdfRunText{results_name, model_data.str(), summary_reference(*model).rayleigh,
                                std::move(survey)});
  for (const IntervalRecord& interval : run.intervals) {
    file.add_interval(interval.fields, interval.velocities, interval.summary);
  }
  file.commit();
}

}  // namespace kaldor
