// The sine transform of many rows at once, as the direct flow solve needs it:
//   Y_k = sum_{p=1..m} X_p sin(pi k p / (m + 1)),   k = 1..m,
// for `rows` rows of m values each, in place. Applied twice it gives (m + 1) / 2 times the
// rows back. Native builds use the FFTW library's type-I sine transform (m log m a row); a
// build without it (the browser page's) multiplies by the table of sines (m^2 a row), which
// also serves the tests as an independent reference.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kaldor {

class SineTransform {
 public:
  enum class Method { fast, table };

  // Rows of m values; Method::fast falls back to the table where FFTW is missing.
  SineTransform(std::int32_t m, std::int32_t rows, Method method = Method::fast);
  ~SineTransform();
  SineTransform(const SineTransform&) = delete;
  SineTransform& operator=(const SineTransform&) = delete;

  // The rows: row r's value p - 1 at data()[r * m + p - 1].
  double* data();
  // Transforms every row in place.
  void apply();

  std::int32_t length() const { return m_; }
  std::int32_t rows() const { return rows_; }
  // Whether FFTW does the transform.
  bool fast() const;

 private:
  struct Plan;
  std::int32_t m_;
  std::int32_t rows_;
  std::unique_ptr<Plan> plan_;
};

}  // namespace kaldor
