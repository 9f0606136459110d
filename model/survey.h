// The survey points whose temperature a run records at every sub-step, and the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/grid.h"
#include "model/section.h"

namespace kaldor {

constexpr std::int32_t MAX_SURVEY_POINTS = 10;

// Temperatures sampled at the survey points: element (p, s) is point p (1..10) in sample
// s (1..capacity). Sized once, at the start of a run, for every sample that run makes.
class SurveyRecord {
 public:
  void resize(std::int32_t samples) {
    samples_ = samples < 1 ? 1 : samples;
    values_.assign(static_cast<std::size_t>(samples_) * MAX_SURVEY_POINTS, 0.0F);
  }
  std::int32_t capacity() const { return samples_; }
  float& operator()(std::int32_t p, std::int32_t s) { return values_[offset(p, s)]; }
  float operator()(std::int32_t p, std::int32_t s) const { return values_[offset(p, s)]; }

 private:
  std::size_t offset(std::int32_t p, std::int32_t s) const {
    return static_cast<std::size_t>(s - 1) * MAX_SURVEY_POINTS + static_cast<std::size_t>(p - 1);
  }
  std::int32_t samples_ = 0;
  std::vector<float> values_;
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

}  // namespace kaldor
