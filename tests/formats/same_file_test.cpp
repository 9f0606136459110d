// Whether two names lead to one file, each name taken as the system opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/model_loading.h"
#include "test_folder.h"

namespace kaldor {
namespace {

TEST(SameFile, NamesLeadingToOneFileByAnyPathOrUpToANul) {
  test::TestFolder folder("kaldor_same_file_");
  const std::string model = (folder / "model.dat").string();
  std::ofstream(model) << "x\n";
  std::filesystem::create_directory(folder / "sub");
  const std::string absent = (folder / "absent.res").string();
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {model, model, true},
      {model, (folder / "sub" / ".." / "model.dat").string(), true},
      {model, (folder / "other.dat").string(), false},
      // Files that do not exist yet: the same path spelt twice.
      {absent, (folder / "sub" / ".." / "absent.res").string(), true},
      {absent, (folder / "absent.res2").string(), false},
      // The system opens a name up to its first NUL.
      {std::string(absent + std::string("\0.dat", 5)), absent, true},
      {std::string(model + std::string("\0.res", 5)), model, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace kaldor
