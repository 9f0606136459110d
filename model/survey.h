// The survey points whose temperature a run records at every sub-step, and the record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/grid.h"
#include "model/section.h"

namespace kaldor {

constexpr std::int32_t MAX_SURVEY_POINTS = 10;

// Samples kept per survey point at most, whatever the length of the run: 400 KB for ten
// points, and a history page of at most ten curves of 10,000 strokes.
constexpr std::int32_t MAX_KEPT_SAMPLES = 10001;

// Temperatures sampled at the survey points, addressed by the run's sample number s (1 the
// initial state, then one per sub-step) and point p (1..10).
//
// A run of up to MAX_KEPT_SAMPLES samples keeps every one. A longer run keeps
// MAX_KEPT_SAMPLES of them spread evenly over the whole run: kept sample m = 0, 1, ...,
// MAX_KEPT_SAMPLES - 1 is the run's sample 1 + floor(m x (samples - 1) / (MAX_KEPT_SAMPLES
// - 1)), so the first and the last sample are always kept and neighbouring kept samples lie
// at most one sample away from equal spacing. A sample that is not kept is written to a
// scratch slot and dropped.
class SurveyRecord {
 public:
  // Plans the record for a run of `samples` samples (at least 1) and clears it.
  void resize(std::int32_t samples) {
    samples_ = samples < 1 ? 1 : samples;
    kept_ = samples_ < MAX_KEPT_SAMPLES ? samples_ : MAX_KEPT_SAMPLES;
    values_.assign(static_cast<std::size_t>(kept_) * MAX_SURVEY_POINTS, 0.0F);
    scratch_.fill(0.0F);
  }
  // The samples of the run the record was planned for.
  std::int32_t capacity() const { return samples_; }
  // Sample s of the run, 1..capacity(); only kept samples should be read.
  float& operator()(std::int32_t p, std::int32_t s) {
    const std::int32_t m = kept_index(s);
    return m < 0 ? scratch_[static_cast<std::size_t>(p - 1)] : values_[offset(p, m)];
  }
  float operator()(std::int32_t p, std::int32_t s) const {
    const std::int32_t m = kept_index(s);
    return m < 0 ? scratch_[static_cast<std::size_t>(p - 1)] : values_[offset(p, m)];
  }

  // How many of the run's first `filled` samples are kept.
  std::int32_t kept_count(std::int32_t filled) const {
    if (filled < 1) return 0;
    if (kept_ == samples_) return filled;
    const std::int64_t steps = samples_ - 1;
    const std::int64_t last = kept_ - 1;
    const std::int64_t m = (static_cast<std::int64_t>(filled) * last - 1) / steps;
    return static_cast<std::int32_t>((m < last ? m : last) + 1);
  }
  // Kept sample k (1..kept_count) of point p.
  float kept(std::int32_t p, std::int32_t k) const { return values_[offset(p, k - 1)]; }

 private:
  // The 0-based kept index of the run's sample s, or -1 when it is not kept.
  std::int32_t kept_index(std::int32_t s) const {
    if (kept_ == samples_) return s - 1;
    const std::int64_t n = s - 1;
    const std::int64_t steps = samples_ - 1;
    const std::int64_t last = kept_ - 1;
    const std::int64_t m = (n * last + steps - 1) / steps;
    return m * steps / last == n ? static_cast<std::int32_t>(m) : -1;
  }
  std::size_t offset(std::int32_t p, std::int32_t m) const {
    return static_cast<std::size_t>(m) * MAX_SURVEY_POINTS + static_cast<std::size_t>(p - 1);
  }
  std::int32_t samples_ = 0;
  std::int32_t kept_ = 0;
  std::vector<float> values_;
  std::array<float, MAX_SURVEY_POINTS> scratch_{};
};

struct Survey {
  bool record_history = false;  // record the survey points and plot their history
  std::int32_t survey_count = 0;
  Array1<float, MAX_SURVEY_POINTS> survey_x;  // km from the left edge, as typed
  Array1<float, MAX_SURVEY_POINTS> survey_z;  // km below the surface, as typed
  Array1<std::int32_t, MAX_SURVEY_POINTS> survey_column;
  Array1<std::int32_t, MAX_SURVEY_POINTS> survey_row;
  SurveyRecord survey_record;
  std::int32_t sample_count = 0;  // the last filled sample of survey_record
};

struct GridNode {
  std::int32_t column = 0;
  std::int32_t row = 0;
};

// The grid node nearest to a position typed in km: column 1 + the whole number nearest to
// x / dx x 100000, row likewise from z and dz (halves away from zero).
GridNode survey_node(float x_km, float z_km, const Section& section);

// Why a survey point typed in km cannot be used, or "" when it can: it must lie within the
// section of width_km and depth_km as the model data file gives them, and its node on the
// grid.
std::string survey_point_fault(float x_km, float z_km, float width_km, float depth_km,
                               const Section& section);

}  // namespace kaldor
