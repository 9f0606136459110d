/*
 * Writes a ParaView series. add_dataset writes each interval's .vts through write_whole_file and
 * records its name and time in entries_. commit then writes the .pvd that lists them. Until commit
 * succeeds, both the destructor and a failed commit remove every recorded dataset.
 */
#include "export/vtk_series.h"

#include <cstdio>
#include <system_error>

#include "core/errors.h"
#include "export/output_file.h"

namespace kaldor {

std::string dataset_name(const std::string& stem, std::int32_t k) {
  char number[16];
  // %03d pads to three digits: k = 7 gives "007", and k of 1000 or more gives more digits.
  std::snprintf(number, sizeof number, "%03d", static_cast<int>(k));
  return stem + "_" + number + ".vts";
}

VtkSeries::VtkSeries(std::filesystem::path dir, std::string stem, PartFileList* part_files)
    : dir_(std::move(dir)), stem_(std::move(stem)), part_files_(part_files) {}

VtkSeries::~VtkSeries() {
  if (!committed_) remove_datasets();
}

void VtkSeries::add_dataset(std::int32_t k, float time_years, const Section& section,
                            const Fields& fields, const NodeVelocities& velocities) {
  const std::string name = dataset_name(stem_, k);
  write_whole_file(dir_ / name, structured_grid_document(time_years, section, fields, velocities),
                   part_files_);
  // Recorded only after the file is written, so a dataset that failed is never listed.
  entries_.push_back({name, time_years});
}

void VtkSeries::commit() {
  try {
    write_whole_file(collection_path(), collection_document(entries_), part_files_);
  } catch (const KaldorError& e) {
    remove_datasets();
    // With no datasets nothing was removed, so the error passes on unchanged.
    if (entries_.empty()) throw;
    throw KaldorError(std::string(e.what()) + " (the " +
                      (entries_.size() == 1 ? std::string("dataset")
                                            : std::to_string(entries_.size()) + " datasets") +
                      " it would list removed with it)");
  }
  committed_ = true;
}

void VtkSeries::remove_datasets() {
  for (const SeriesEntry& entry : entries_) {
    std::error_code ignored;
    std::filesystem::remove(dir_ / entry.file, ignored);
  }
}

}  // namespace kaldor
