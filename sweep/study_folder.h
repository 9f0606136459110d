// The files of a study in its folder:
//   runs.csv               the runs table (runs_task_I.csv for task I of a split study)
//   runs.journal           the rows of the samples finished so far, in the order they
//                          finished (runs_task_I.journal); gone once the table is written
//   study.json             the study's record (study_task_I.json)
//   results/NNNNNN.res     each sample's results file, with --keep-results
// Every row goes to the journal with one write, after the sample's results file is complete,
// so a study killed at any moment loses at most the samples under way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kaldor {

struct StudyPaths {
  std::filesystem::path table;
  std::filesystem::path journal;
  std::filesystem::path record;
  std::filesystem::path results;  // the folder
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
