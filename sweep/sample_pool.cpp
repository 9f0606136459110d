#include "sweep/sample_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace kaldor {

void run_samples(const ModelHeader& base, const DesignTable& design,
                 const std::vector<std::size_t>& samples, std::int32_t threads,
                 const SampleOptions& options, const SampleDone& done) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::exception_ptr failure;

  // Each thread takes the next sample not yet taken until none is left. The first failure
  // (of `done`, or a run out of memory) stops the others from starting more.
  const auto work = [&] {
    try {
      while (!stop.load()) {
        const std::size_t n = next.fetch_add(1);
        if (n >= samples.size()) return;
        SampleOutcome outcome = run_sample(base, design, samples[n], options);
        const std::lock_guard<std::mutex> guard(lock);
        if (stop.load()) return;
        done(samples[n], outcome);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> guard(lock);
      if (!failure) failure = std::current_exception();
      stop.store(true);
    }
  };

  const std::size_t count =
      std::min(samples.size(), static_cast<std::size_t>(std::max<std::int32_t>(threads, 1)));
  if (count <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(count);
    try {
      for (std::size_t t = 0; t < count; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had (a limit on processes or memory): the ones started do all
      // the work; with none, this thread does.
      if (pool.empty()) work();
    }
    for (std::thread& thread : pool) thread.join();
  }
  if (failure) std::rethrow_exception(failure);
}

std::int32_t machine_threads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<std::int32_t>(n);
}

}  // namespace kaldor
