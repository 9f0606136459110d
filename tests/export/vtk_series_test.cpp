// The ParaView series as files: a series whose collection cannot be written, or that is
// abandoned before it, takes its datasets with it; a complete one keeps them.
#include "export/vtk_series.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "export_fixtures.h"
#include "test_folder.h"

namespace kaldor::test {
namespace {

namespace fs = std::filesystem;

TEST(VtkSeries, NoDatasetOutlivesASeriesWithoutItsCollection) {
  TestFolder folder{"kaldor_series_"};
  const auto model = converted(kOneLayerModel);
  const Fields fields = conduction_fields(*model);
  const NodeVelocities velocities = node_velocities(fields.stream_function, model->section);

  // 1. A folder takes the collection's name after two datasets were written.
  {
    VtkSeries series(folder.path(), "s");
    series.add_dataset(1, 100.0F, model->section, fields, velocities);
    series.add_dataset(2, 200.0F, model->section, fields, velocities);
    EXPECT_TRUE(fs::exists(folder / "s_002.vts"));
    fs::create_directory(folder / "s.pvd");
    try {
      series.commit();
      ADD_FAILURE() << "the collection was written over a folder";
    } catch (const KaldorError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write " + (folder / "s.pvd").string() +
                                           ": Is a directory (the 2 datasets it would list "
                                           "removed with it)");
    }
  }
  EXPECT_FALSE(fs::exists(folder / "s_001.vts"));
  EXPECT_FALSE(fs::exists(folder / "s_002.vts"));

  // 2. A series given up before its collection (another file of the export failed).
  {
    VtkSeries series(folder.path(), "t");
    series.add_dataset(1, 100.0F, model->section, fields, velocities);
  }
  EXPECT_FALSE(fs::exists(folder / "t_001.vts"));

  // 3. A complete series stays.
  {
    VtkSeries series(folder.path(), "u");
    series.add_dataset(1, 100.0F, model->section, fields, velocities);
    series.commit();
  }
  EXPECT_TRUE(fs::exists(folder / "u_001.vts"));
  EXPECT_TRUE(fs::exists(folder / "u.pvd"));
}

}  // namespace
}  // namespace kaldor::test
