// The ParaView series of an export as files: one dataset (STEM_NNN.vts) per interval,
// written as the intervals come, and the collection (STEM.pvd) that lists them, written
// last. A series that cannot be completed removes the datasets it wrote, so that no
// dataset is ever left without its collection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/part_files.h"
#include "export/vtk_files.h"
#include "model/fields.h"
#include "model/interval_quantities.h"
#include "model/section.h"

namespace kaldor {

// The name of the dataset of interval k: STEM_001.vts, STEM_002.vts, ...
std::string dataset_name(const std::string& stem, std::int32_t k);

class VtkSeries {
 public:
  VtkSeries(std::filesystem::path dir, std::string stem, PartFileList* part_files = nullptr);
  // Removes the datasets written unless commit() has written their collection.
  ~VtkSeries();
  VtkSeries(const VtkSeries&) = delete;
  VtkSeries& operator=(const VtkSeries&) = delete;

  // Writes the dataset of interval k (the next one); throws KaldorError naming it when it
  // cannot be written.
  void add_dataset(std::int32_t k, float time_years, const Section& section, const Fields& fields,
                   const NodeVelocities& velocities);
  // Writes the collection of the datasets written. When it cannot be written, the datasets
  // are removed and KaldorError says so.
  void commit();

  std::filesystem::path collection_path() const { return dir_ / (stem_ + ".pvd"); }

 private:
  void remove_datasets();

  std::filesystem::path dir_;
  std::string stem_;
  PartFileList* part_files_;
  std::vector<SeriesEntry> entries_;
  bool committed_ = false;
};

}  // namespace kaldor
