#include "solver/sine_transform.h"

#include <cmath>
#include <mutex>
#include <numbers>

#ifdef KALDOR_HAVE_FFTW
#include <fftw3.h>
#endif

namespace kaldor {

struct SineTransform::Plan {
  std::vector<double> values;  // the table method's rows
  std::vector<double> sines;   // sines[(k - 1) m + p - 1] = sin(pi k p / (m + 1))
  std::vector<double> row;     // one transformed row
#ifdef KALDOR_HAVE_FFTW
  double* fast_values = nullptr;
  fftw_plan fast = nullptr;
#endif
};

namespace {

#ifdef KALDOR_HAVE_FFTW
// FFTW's planner keeps state of its own; plans are made and destroyed one at a time, while
// executing made plans on their own arrays is safe from any thread.
std::mutex& planner_lock() {
  static std::mutex lock;
  return lock;
}
#endif

}  // namespace

SineTransform::SineTransform(std::int32_t m, std::int32_t rows, Method method)
    : m_(m), rows_(rows), plan_(std::make_unique<Plan>()) {
  const auto count = static_cast<std::size_t>(m) * static_cast<std::size_t>(rows);
#ifdef KALDOR_HAVE_FFTW
  if (method == Method::fast) {
    const std::lock_guard<std::mutex> hold(planner_lock());
    plan_->fast_values = fftw_alloc_real(count);
    for (std::size_t n = 0; n < count; ++n) plan_->fast_values[n] = 0.0;
    // FFTW_ESTIMATE chooses the algorithm without timing trials, so the same grid always
    // takes the same arithmetic and a run's numbers repeat.
    const int n[1] = {m};
    const fftw_r2r_kind kind[1] = {FFTW_RODFT00};
    plan_->fast = fftw_plan_many_r2r(1, n, rows, plan_->fast_values, nullptr, 1, m,
                                     plan_->fast_values, nullptr, 1, m, kind, FFTW_ESTIMATE);
    return;
  }
#else
  (void)method;
#endif
  plan_->values.assign(count, 0.0);
  plan_->row.assign(static_cast<std::size_t>(m), 0.0);
  plan_->sines.assign(static_cast<std::size_t>(m) * static_cast<std::size_t>(m), 0.0);
  const double angle = std::numbers::pi / static_cast<double>(m + 1);
  for (std::int32_t k = 1; k <= m; ++k) {
    for (std::int32_t p = 1; p <= m; ++p) {
      // k p taken modulo 2 (m + 1) keeps the sine's argument small and exact.
      const auto turn = static_cast<double>((k * p) % (2 * (m + 1)));
      plan_->sines[static_cast<std::size_t>((k - 1) * m + (p - 1))] = std::sin(angle * turn);
    }
  }
}

SineTransform::~SineTransform() {
#ifdef KALDOR_HAVE_FFTW
  if (plan_->fast != nullptr) {
    const std::lock_guard<std::mutex> hold(planner_lock());
    fftw_destroy_plan(plan_->fast);
    fftw_free(plan_->fast_values);
  }
#endif
}

bool SineTransform::fast() const {
#ifdef KALDOR_HAVE_FFTW
  return plan_->fast != nullptr;
#else
  return false;
#endif
}

double* SineTransform::data() {
#ifdef KALDOR_HAVE_FFTW
  if (plan_->fast != nullptr) return plan_->fast_values;
#endif
  return plan_->values.data();
}

void SineTransform::apply() {
#ifdef KALDOR_HAVE_FFTW
  if (plan_->fast != nullptr) {
    // FFTW's type-I sine transform is twice the sum above.
    fftw_execute(plan_->fast);
    const std::size_t count = static_cast<std::size_t>(m_) * static_cast<std::size_t>(rows_);
    for (std::size_t n = 0; n < count; ++n) plan_->fast_values[n] *= 0.5;
    return;
  }
#endif
  const auto m = static_cast<std::size_t>(m_);
  for (std::int32_t r = 0; r < rows_; ++r) {
    double* values = &plan_->values[static_cast<std::size_t>(r) * m];
    for (std::size_t k = 0; k < m; ++k) {
      const double* sine = &plan_->sines[k * m];
      double sum = 0.0;
      for (std::size_t p = 0; p < m; ++p) sum += values[p] * sine[p];
      plan_->row[k] = sum;
    }
    for (std::size_t k = 0; k < m; ++k) values[k] = plan_->row[k];
  }
}

}  // namespace kaldor
