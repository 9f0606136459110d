// What the benchmarks share: a console for the plotting layer that nobody reads, and the
// shipped example models loaded and set up as a run sets them up.
#pragma once

#include <time.h>

#include <memory>
#include <string>
#include <string_view>

#include "formats/model_loading.h"
#include "model/initial_fields.h"
#include "model/model_state.h"
#include "pages/page_console.h"

namespace kaldor::bench {

// Messages and end-of-page waits that go nowhere and wait for nothing.
class SilentConsole : public PageConsole {
 public:
  void message(std::string_view /*text*/) override {}
  void wait(std::string_view /*prompt*/) override {}
  void note(std::string_view /*text*/) override {}
};

// The calling thread's processor time, seconds: on a shared machine it counts what the
// thread did, not how long it waited for a processor.
inline double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// examples/<name> read, converted and checked, its initial fields built, with the sub-step
// of the shipped demo: 20000 years in 4 intervals of 50 sub-steps.
inline std::unique_ptr<ModelState> example_model(const std::string& name) {
  auto model = std::make_unique<ModelState>();
  (void)load_model_file(std::string(KALDOR_SOURCE_DIR) + "/examples/" + name, *model);
  build_initial_fields(*model);
  model->run.substep_count = 50;
  model->run.time_step = 20000.0F * 31560000.0F / 4.0F / 50.0F;
  return model;
}

}  // namespace kaldor::bench
