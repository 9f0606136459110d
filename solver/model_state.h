// The one model state of a KALDOR run: the 31 x 31 grid, its fields, the layer table,
// the anomaly, the survey points and the scalars of geometry, fluid, time and options.
//
// Index convention, used everywhere in the program: node (i, j), both 1-based;
// i = 1..31 is the column, counted across the section from the left edge;
// j = 1..31 is the row, counted downwards from the surface.
// Node (i, j) lies at x = (i - 1) dx from the left edge and at depth z = (j - 1) dz.
//
// Units inside the model: cm, g, s, degrees C, cal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaldor {

constexpr std::int32_t GRID_NODES = 31;
constexpr std::int32_t MAX_LAYERS = 31;
constexpr std::int32_t MAX_SURVEY_POINTS = 10;
constexpr float SECONDS_PER_YEAR_RUN = 31560000.0F;
constexpr float CM_PER_KM = 100000.0F;

// A fixed-size 1-based vector: element k of 1..N.
template <typename T, std::int32_t N>
class Array1 {
 public:
  T& operator()(std::int32_t k) { return values_[static_cast<std::size_t>(k - 1)]; }
  const T& operator()(std::int32_t k) const { return values_[static_cast<std::size_t>(k - 1)]; }
  void fill(T value) { values_.fill(value); }
  static constexpr std::int32_t size() { return N; }
  bool operator==(const Array1&) const = default;

 private:
  std::array<T, N> values_{};
};

// A 31 x 31 field indexed (i, j) as described above. Storage runs along a row: the 31
// nodes of row j are consecutive, so element (i, j) sits at (j - 1) * 31 + (i - 1).
// This is also the column-after-column layout the contouring operations expect of a grid
// with i along x and dim_x = 31.
template <typename T>
class Grid {
 public:
  static constexpr std::size_t kCount = static_cast<std::size_t>(GRID_NODES) * GRID_NODES;

  static constexpr std::size_t offset(std::int32_t i, std::int32_t j) {
    return static_cast<std::size_t>((j - 1) * GRID_NODES + (i - 1));
  }
  T& operator()(std::int32_t i, std::int32_t j) { return values_[offset(i, j)]; }
  const T& operator()(std::int32_t i, std::int32_t j) const { return values_[offset(i, j)]; }
  void fill(T value) { values_.fill(value); }
  T* data() { return values_.data(); }
  const T* data() const { return values_.data(); }
  bool operator==(const Grid&) const = default;

 private:
  std::array<T, kCount> values_{};
};

using Field = Grid<float>;
using IndexField = Grid<std::int32_t>;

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

struct ModelState {
  // Geometry, cm.
  float section_depth = 0.0F;
  float section_width = 0.0F;
  float dx = 0.0F;  // section_width / 30
  float dz = 0.0F;  // section_depth / 30

  // Physics.
  float base_temperature = 0.0F;  // degrees C
  float permeability = 0.0F;      // cm^2 (file value x 1e-11)
  float viscosity = 0.0F;         // file value x 0.001
  float fluid_capacity_a = 0.0F;
  float fluid_capacity_b = 0.0F;
  std::int32_t anomaly_kind = 0;  // 0 body, 1 fault, 2 raised zone, other: none
  std::int32_t open_top = 0;      // 1: the flow solve also relaxes the top row

  // Layer table, top layer first (converted values).
  std::int32_t layer_count = 0;
  Array1<float, MAX_LAYERS> layer_base_depth;  // cm
  Array1<float, MAX_LAYERS> layer_conductivity;
  Array1<float, MAX_LAYERS> layer_capacity_a;
  Array1<float, MAX_LAYERS> layer_capacity_b;

  // Anomaly parameters (converted); only those of anomaly_kind are meaningful.
  Array1<float, 4> corner_x;  // cm, kind 0
  Array1<float, 4> corner_z;  // cm, kind 0
  float body_temperature = 0.0F;
  float body_conductivity = 0.0F;
  float body_capacity_a = 0.0F;
  float body_capacity_b = 0.0F;
  float fault_depth_left = 0.0F;   // cm, kind 1
  float fault_depth_right = 0.0F;  // cm, kind 1
  float fault_offset = 0.0F;       // cm, kind 1
  float zone_width = 0.0F;         // cm, kind 2
  float flank_width = 0.0F;        // cm, kind 2
  float raise_fraction = 0.0F;     // kind 2, fraction of the depth

  // Fields.
  Field temperature;      // degrees C
  Field stream_function;  // cm^2/s
  Field conductivity;     // cal/(cm s C)
  Field capacity_a;
  Field capacity_b;
  IndexField interface_rows;  // (i, l): the l-th row of column i that starts a new material
  Array1<float, GRID_NODES> row_depth;  // cm

  // Time and options.
  float total_time = 0.0F;  // years, as typed
  std::int32_t interval_count = 0;
  std::int32_t substep_count = 0;
  float time_step = 0.0F;  // seconds
  std::int32_t record_history = 0;

  // Survey points.
  std::int32_t survey_count = 0;
  Array1<float, MAX_SURVEY_POINTS> survey_x;  // km, as typed
  Array1<float, MAX_SURVEY_POINTS> survey_z;  // km, as typed
  Array1<std::int32_t, MAX_SURVEY_POINTS> survey_column;
  Array1<std::int32_t, MAX_SURVEY_POINTS> survey_row;
  SurveyRecord survey_record;
  std::int32_t sample_count = 0;
};

}  // namespace kaldor
