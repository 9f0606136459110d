// The study file (study.nc, NetCDF-4, CF-1.8), gathered at the end of a study run with
// --study-file from its runs table and the history each sample kept (sample_history.h):
//   sample                          the sample's number (dimension and coordinate)
//   <design column>                 each column of the design on sample (numbers; survey as
//                                   text), named as the design names it ("design_" before
//                                   a name the file uses for something else)
//   status                          byte code, flag_values 0 1 2 3 and flag_meanings
//                                   "ok refused broke_down timed_out"
//   rayleigh, wall_ms, message, intervals_run, nusselt_change, t_max_change_C, t_max_C_max,
//   peclet_max, excursion_C_max, convection_interval, steady
//                                   the runs table's cells on sample
//   <quantity>_last                 the runs table's last-interval numbers (nusselt_last, ...)
//   interval                        1, 2, ... (dimension and coordinate)
//   time_yr and the summary's quantities (model/quantities.h)
//                                   on (sample, interval), NaN beyond a sample's intervals;
//                                   time_yr a coordinate of each
//   survey_x_km, survey_depth_km, survey_temperature_C
//                                   with survey points: on (sample, survey_point) and
//                                   (sample, survey_point, interval)
//   x_km, depth_km, temperature_C, stream_function_cm2_s, vx_cm_yr, vz_cm_yr
//                                   with the fields: on (sample, x), (sample, depth) and
//                                   (sample, interval, depth, x), deflated with shuffle,
//                                   a chunk per sample
// Written under a temporary name and renamed, so that a study.nc found is always whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sweep/design_table.h"
#include "sweep/runs_table.h"

namespace kaldor {

struct StudyFileText {
  std::string version;
  std::string design_file;
  std::string base_model_file;
  std::string base_model;
};

// Writes dir/study.nc from the runs table's header and rows (one per sample of design, in
// sample order) and the histories kept in dir/series. Throws KaldorError naming the file and
// the reason when a history is missing or the file cannot be written (no study.nc is left
// then).
void write_study_file(const std::filesystem::path& dir, const DesignTable& design,
                      const std::string& header, const std::vector<const RunsRow*>& rows,
                      const StudyFileText& text, bool with_fields);

}  // namespace kaldor
