// The NetCDF file of an export (classic format, CF-1.8 conventions): the dimensions time
// (one record per interval), depth and x; the coordinates in years and km; the fields
// of model/quantities.h on (time, depth, x), each under its one name; the run summary's
// quantities on time; the survey points' history on (survey_point, sample) when there is
// one; the model data and its Rayleigh number as global attributes. Built in memory, then written
// under a temporary name and renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/part_files.h"
#include "model/fields.h"
#include "model/interval_quantities.h"
#include "model/section.h"

namespace kaldor {

// The survey points' temperature history: point p at (x_km[p], depth_km[p]), its sample m
// taken years[m] after the start.
struct NetcdfSurvey {
  std::vector<float> x_km;
  std::vector<float> depth_km;
  std::vector<double> years;
  std::vector<std::vector<float>> samples;  // samples[p][m]
};

// What the file says of the run as a whole.
struct NetcdfRunText {
  std::string results_file;  // the results file's name, for the title
  std::string model_data;    // the model data records, one per line
  float rayleigh = 0.0F;
  NetcdfSurvey survey;  // no points: no survey variables
};

class NetcdfFile {
 public:
  // Builds the dataset in memory: its dimensions, coordinates, variables and attributes
  // (the coordinates written at once). Throws KaldorError naming `path` and the library's
  // reason when any step fails.
  NetcdfFile(std::filesystem::path path, const Section& section, const NetcdfRunText& run,
             PartFileList* part_files = nullptr);
  // Drops the dataset unless commit() has written it.
  ~NetcdfFile();
  NetcdfFile(const NetcdfFile&) = delete;
  NetcdfFile& operator=(const NetcdfFile&) = delete;

  // Adds the next record: the interval's fields, velocities and summary row.
  void add_interval(const Fields& fields, const NodeVelocities& velocities,
                    const IntervalSummary& summary);
  // Writes the file under a temporary name (listed in part_files) and renames it to its
  // own name; throws KaldorError naming it and the reason when that fails.
  void commit();

 private:
  void define(const Section& section, const NetcdfRunText& run);
  // Defines the survey's dimensions and variables; write_survey fills them after the
  // definitions end.
  void define_survey(const NetcdfSurvey& survey);
  void write_survey(const NetcdfSurvey& survey);
  // Releases the dataset if it is still open.
  void discard();
  void check(int status) const;

  std::filesystem::path path_;
  PartFileList* part_files_;
  int ncid_ = -1;
  std::size_t records_ = 0;
  int survey_ids_[4] = {-1, -1, -1, -1};  // sample_time, survey_x, survey_depth, temperature
};

}  // namespace kaldor
