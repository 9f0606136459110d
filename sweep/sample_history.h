// What a sample's study file rows hold (study.nc): the summary of each interval, the survey
// points' temperatures at the end of each interval and, when asked, each interval's fields.
// Kept for every finished sample in a small file of its own (series/NNNNNN.bin), written
// whole through a temporary name before the sample's row reaches the journal, so that a
// study killed and run again still has every finished sample's history to gather.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/grid.h"
#include "runs/run_record.h"

namespace kaldor {

struct SampleHistory {
  std::vector<IntervalSummary> intervals;
  std::vector<float> survey_x_km;  // each survey point's place
  std::vector<float> survey_depth_km;
  std::vector<std::vector<float>> survey;  // survey[p][k]: point p at the end of interval k
  bool has_fields = false;
  std::int32_t nx = 0;      // the grid's nodes across and down (has_fields; 0 when the sample
  std::int32_t nz = 0;      // was refused and has no grid)
  std::vector<float> x_km;  // the nodes' coordinates (has_fields)
  std::vector<float> depth_km;
  // Per interval, temperature_C, stream_function_cm2_s, vx_cm_yr, vz_cm_yr, each a field's
  // values row after row (has_fields).
  std::vector<std::vector<float>> fields;
};

// The history of a run's record (its section for the node coordinates), with its fields when
// with_fields. A survey point's temperature at an interval is its sample nearest the
// interval's time.
SampleHistory sample_history(const RunRecord& record, const Section& section, bool with_fields);

// series/NNNNNN.bin in the study folder dir.
std::filesystem::path history_path(const std::filesystem::path& dir, std::size_t s);

// The file's bytes, and back; read_history throws KaldorError naming source when the bytes
// are not such a file.
std::string history_bytes(const SampleHistory& history);
SampleHistory read_history(const std::string& bytes, const std::string& source);

// Whether a history is kept for sample s (with the fields, when with_fields), from the start
// of its file.
bool has_kept_history(const std::filesystem::path& dir, std::size_t s, bool with_fields);

// The history kept for sample s, or nothing when there is none (or it lacks the fields
// asked for).
std::optional<SampleHistory> kept_history(const std::filesystem::path& dir, std::size_t s,
                                          bool with_fields);

}  // namespace kaldor
