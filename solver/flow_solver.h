// Stream function of the pore fluid from the current temperature field, by successive
// over-relaxation of  d2psi/dx2 + d2psi/dz2 = S,  S = -(k g beta / mu) dT/dx.
#pragma once

#include <cstdint>
#include <memory>

#include "model/fields.h"
#include "model/fluid.h"
#include "model/section.h"

namespace kaldor {

constexpr float RELAX_FACTOR = 1.6F;
constexpr float FLOW_TOLERANCE = 0.00001F;
constexpr std::int32_t MAX_SWEEPS = 200;

// The flow solve with its working grids, which hold the iterate between solves. One solver
// serves one run at a time; solvers on different threads share nothing.
class FlowSolver {
 public:
  FlowSolver();
  ~FlowSolver();
  FlowSolver(FlowSolver&&) noexcept;
  FlowSolver& operator=(FlowSolver&&) noexcept;

  // Takes the stream function the next solve starts from.
  void start_from(const Field& stream_function);

  // Relaxes from the iterate held, the stream function last taken or, when none was taken
  // since, the one the last solve delivered, with the source of fields.temperature, and
  // delivers the result into fields.stream_function. The caller must hand the stream
  // function over with start_from whenever it may differ from the one last delivered.
  // Returns the number of sweeps made (0 when the section is impermeable: nothing changes
  // then); a solve that does not converge delivers its last iterate.
  std::int32_t solve(Fields& fields, const Section& section, const Fluid& fluid);

 private:
  struct Grids;
  std::unique_ptr<Grids> grids_;
};

}  // namespace kaldor
