// The temporary files an export has open, listed where a signal handler can find them: an
// export stopped by SIGINT or SIGTERM removes them before it ends, so that no hidden
// ".NAME.PID.part" file is left behind.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace kaldor {

class PartFileList {
 public:
  // An export has at most a few temporary files open at once (the long table, the NetCDF
  // file and the dataset or table being written).
  static constexpr std::size_t kSlots = 8;
  // Longer paths cannot be opened anyway (PATH_MAX).
  static constexpr std::size_t kMaxPath = 4096;

  PartFileList() = default;
  PartFileList(const PartFileList&) = delete;
  PartFileList& operator=(const PartFileList&) = delete;

  // Lists `path` before the file is created; returns its slot, or -1 when the path is too
  // long or every slot is taken (the file is then simply not removed on a signal).
  int add(const std::string& path);
  // Takes the entry of `slot` off the list (after the file was renamed or removed); -1 is
  // ignored.
  void drop(int slot);
  // Removes every listed file. Only async-signal-safe calls: for a signal handler.
  void remove_all() const;

 private:
  enum State : int { kFree = 0, kFilling = 1, kListed = 2 };
  struct Slot {
    std::atomic<int> state{kFree};
    char path[kMaxPath + 1] = {};
  };
  Slot slots_[kSlots];
};

// Takes a file off the list when it goes out of scope (or earlier, through release()).
class PartFileEntry {
 public:
  PartFileEntry(PartFileList* list, const std::string& path)
      : list_(list), slot_(list != nullptr ? list->add(path) : -1) {}
  ~PartFileEntry() { release(); }
  PartFileEntry(const PartFileEntry&) = delete;
  PartFileEntry& operator=(const PartFileEntry&) = delete;

  void release() {
    if (list_ != nullptr) list_->drop(slot_);
    list_ = nullptr;
  }

 private:
  PartFileList* list_;
  int slot_;
};

}  // namespace kaldor
