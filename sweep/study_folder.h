// The files of a study in its folder:
//   runs.csv               the runs table (runs_task_I.csv for task I of a split study)
//   runs.journal           the rows of the samples finished so far, in the order they
//                          finished (runs_task_I.journal); gone once the table is written
//   study.json             the study's record (study_task_I.json)
//   results/NNNNNN.res     each sample's results file, with --keep-results
//   runs_attempts.csv      the rows that repairs (--rerun) replaced, with their attempt number
//   runs.lock              held (flock) by the process running the study or task
//                          (runs_task_I.lock), so that two runs never mix their rows
// Every row goes to the journal with one write, after the sample's results file is complete,
// so a study killed at any moment loses at most the samples under way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldor {

struct StudyPaths {
  std::filesystem::path table;
  std::filesystem::path journal;
  std::filesystem::path record;
  std::filesystem::path results;  // the folder
  std::filesystem::path lock;
  std::filesystem::path attempts;  // the rows a repair replaced (runs_attempts.csv)
};

// tasks 0: the study run whole.
StudyPaths study_paths(const std::filesystem::path& dir, std::int32_t task, std::int32_t tasks);

// results/NNNNNN.res for sample s.
std::filesystem::path results_path(const StudyPaths& paths, std::size_t s);

// Creates the folder and its parents; throws KaldorError naming it when that fails.
void make_folder(const std::filesystem::path& dir);

// The whole text of a file, or nothing when there is no such file; throws KaldorError when
// it exists but cannot be read.
std::optional<std::string> read_existing_file(const std::filesystem::path& path);

// The samples of task `task` of `tasks`, dealt round-robin (sample i to task i mod tasks) so
// that a design sorted by some parameter gives every task a share of its slow and fast samples;
// tasks 0: every sample.
std::vector<std::size_t> task_samples(std::size_t samples, std::int32_t task, std::int32_t tasks);

// An advisory lock (flock) on a lock file, held until destroyed or until the process ends,
// whatever way it ends. The file holds the holder's process id and host while it is held and
// is emptied on release; a file found holding them names a process that died holding it, and
// is taken over (stale_holder says who it was).
class FolderLock {
 public:
  // Throws KaldorError naming the holder when another process holds the lock.
  FolderLock(std::filesystem::path path, const std::string& what);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // "process 123 on host" when the lock was taken over from a dead process, else "".
  const std::string& stale_holder() const { return stale_holder_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::string stale_holder_;
};

// Whether another process holds the lock at path now.
bool lock_is_held(const std::filesystem::path& path);

// Removes from the results folder the hidden part files (".NNNNNN.res.*.part") that writers
// killed before renaming them left behind, for the samples `mine` says are this run's; the
// part files of other tasks' samples (perhaps being written now) stay. Returns how many.
std::size_t remove_leftover_parts(const std::filesystem::path& results,
                                  const std::function<bool(std::size_t)>& mine);

// The journal of finished rows, opened for appending.
class Journal {
 public:
  // Opens (creating) the file; cuts off a last line without its line end (the row a killed
  // study was writing), so that the next row starts on a line of its own.
  explicit Journal(std::filesystem::path path);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Adds a whole row (ending in a line feed) with one write.
  void append(std::string_view row);
  // Closes and deletes the journal once its rows are in the table.
  void remove();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace kaldor
