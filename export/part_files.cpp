/*
 * Keeps a fixed set of part-file paths that a signal handler can unlink. add claims a free slot by
 * compare-exchange, copies the path with its NUL and only then marks the slot listed. drop frees
 * the slot, and remove_all unlinks only the slots marked listed.
 */
#include "export/part_files.h"

#include <unistd.h>

#include <cstring>

namespace kaldor {

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots' states");

int PartFileList::add(const std::string& path) {
  if (path.size() > kMaxPath) return -1;
  for (std::size_t n = 0; n < kSlots; ++n) {
    int expected = kFree;
    // Claimed first, filled, then listed: the handler never reads a path being written.
    if (slots_[n].state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(slots_[n].path, path.c_str(), path.size() + 1);
      slots_[n].state.store(kListed);
      return static_cast<int>(n);
    }
  }
  return -1;
}

void PartFileList::drop(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
  slots_[slot].state.store(kFree);
}

void PartFileList::remove_all() const {
  for (const Slot& slot : slots_) {
    if (slot.state.load() == kListed) ::unlink(slot.path);
  }
}

}  // namespace kaldor
