// The grid's node counts a model data file asks for: where they are read, what they may be,
// how they are written back, and that a classic model's lines stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "box_model.h"
#include "core/errors.h"
#include "formats/model_header.h"
#include "formats/model_loading.h"

namespace kaldor {
namespace {

// The node counts of the first record: where they are read, what they may be, how they are
// written back, and that a classic model's lines stay as they were.
TEST(GridNodeCounts, AreReadCheckedAndWrittenBack) {
  struct Case {
    const char* tail;
    std::int32_t nx;
    std::int32_t nz;
    const char* fault;  // part of the error, or "" when the model reads
  } cases[] = {
      {"", 31, 31, ""},
      {"  0  0  0   0   0", 31, 31, ""},
      {"  0  0  0  61  41", 61, 41, ""},
      {"  1  1  1  11 241", 11, 241, ""},
      {"  0  0  0  31    ", 31, 31, ""},
      {"  0  0  0  60  61", 0, 0, "columns 44-47 (nodes across): 60 is not 0"},
      {"  0  0  0   9  61", 0, 0, "columns 44-47 (nodes across): 9 is not 0"},
      {"  0  0  0  61 243", 0, 0, "columns 48-51 (nodes down): 243 is not 0"},
      {"  0  0  0  61  -1", 0, 0, "columns 48-51 (nodes down): -1 is not 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    auto model = std::make_unique<ModelState>();
    if (*c.fault != '\0') {
      try {
        load_model_text(test::box_model(c.tail), "box.dat", *model);
        ADD_FAILURE() << "read a model with a count no grid has";
      } catch (const KaldorError& e) {
        EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("an odd number from 11 to 241"), std::string::npos);
      }
      continue;
    }
    const ModelHeader header = load_model_text(test::box_model(c.tail), "box.dat", *model);
    EXPECT_EQ(model->section.nx, c.nx);
    EXPECT_EQ(model->section.nz, c.nz);
    EXPECT_FLOAT_EQ(model->section.dx, 20.0F * 100000.0F / static_cast<float>(c.nx - 1));
    // Written back, the model reads as the same model.
    auto again = std::make_unique<ModelState>();
    EXPECT_EQ(load_model_text(model_text(header), "again.dat", *again), header);
  }
  // A classic model writes the 34 columns it always had.
  auto model = std::make_unique<ModelState>();
  const std::string text = model_text(load_model_text(test::box_model(""), "box.dat", *model));
  EXPECT_EQ(text.substr(0, text.find('\n')), " 10.000  20.000  200.0159.44  2  0");
}

TEST(GridNodeCounts, AreParametersProgramsMaySet) {
  auto model = std::make_unique<ModelState>();
  ModelHeader header = load_model_text(test::box_model(""), "box.dat", *model);
  set_header_parameter(header, "nodes_across", 121);
  set_header_parameter(header, "nodes_down", 61);
  EXPECT_EQ(header.nodes_across, 121);
  EXPECT_EQ(header.nodes_down, 61);
  EXPECT_THROW(set_header_parameter(header, "nodes_down", 62), KaldorError);
  EXPECT_THROW(set_header_parameter(header, "nodes_across", 301), KaldorError);
}

}  // namespace
}  // namespace kaldor
