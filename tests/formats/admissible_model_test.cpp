// A model data file no physics allows is refused as it is read, naming the line, the columns
// and the range allowed: a heat capacity the run would divide by zero, a conductivity at or
// below 0, a negative permeability, temperatures below absolute zero or of molten rock; a
// fluid's values only matter in a permeable section, and every shipped model is accepted.
#include "formats/admissible_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "header_text.h"

namespace kaldor {
namespace {

// Two layers and a body; each case replaces one line (0-based) of it.
const char* const kLines[] = {
    " 10.000  30.000  200.0  0.30  0  0",  // 1
    "   2",                                // 2
    "  3.000  5.0 0.22 2.60",              // 3: layer 1
    " 10.000  6.5 0.20 2.70",              // 4: layer 2
    " 1.00 1.00 1.00",                     // 5: fluid
    "  15.000  8.000",                     // 6-9: corners
    "  12.000  5.000",
    "  15.000  2.000",
    "  18.000  5.000",
    "  500.0  6.0 0.25 2.70",  // 10: body
};

std::string model_with(std::size_t line, const std::string& replacement) {
  std::string text;
  for (std::size_t k = 0; k < std::size(kLines); ++k) {
    text += (k == line ? replacement : std::string(kLines[k])) + "\n";
  }
  return text;
}

std::string refusal(const std::string& text) {
  try {
    check_admissible(test::read_header(text, "body.dat"), "body.dat");
  } catch (const KaldorError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(HeatCapacityCheck, RefusesAZeroCapacityNamingLineAndColumns) {
  struct Case {
    std::size_t line;
    const char* replacement;
    const char* expected;  // the start of the message
  };
  const Case cases[] = {
      {3, " 10.000  6.5 0.00 2.70", "body.dat, line 4, columns 13-17 (layer 2 capacity factor A)"},
      {2, "  3.000  5.0 0.22", "body.dat, line 3, columns 18-22 (layer 1 capacity factor B)"},
      {9, "  500.0  6.0", "body.dat, line 10, columns 13-22 (body capacity factors A and B)"},
      {4, " 1.00 0.00 1.00", "body.dat, line 5, columns 6-10 (fluid capacity factor B)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement);
    const std::string message = refusal(model_with(c.line, c.replacement));
    EXPECT_TRUE(message.starts_with(c.expected)) << message;
    EXPECT_NE(message.find("heat capacity"), std::string::npos) << message;
  }
}

TEST(AdmissibleValues, RefusesWhatNoPhysicsAllowsNamingLineColumnsAndRange) {
  struct Case {
    std::size_t line;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {2, "  3.000  0.0 0.22 2.60",
       "body.dat, line 3, columns 8-12 (layer 1 conductivity): 0.0 is not a model physics "
       "allows: it must be above 0 (every rock conducts heat)"},
      {3, " 10.000 -6.5 0.20 2.70", "body.dat, line 4, columns 8-12 (layer 2 conductivity): -6.5"},
      {3, " 10.000  6.5-0.20-2.70",
       "body.dat, line 4, columns 13-17 (layer 2 capacity factor A): -0.20 is not a model "
       "physics allows: it must be above 0 (every rock stores heat)"},
      {0, " 10.000  30.000  200.0 -1.00  0  0",
       "body.dat, line 1, columns 23-28 (permeability): -1.00 is not a model physics allows: it "
       "must be 0 or more (0 for rock that lets no fluid through)"},
      {0, " 10.000  30.000 99999.  0.30  0  0",
       "body.dat, line 1, columns 16-22 (base temperature): 99999.0 is not a model physics "
       "allows: it must be from -273.15 to 1300"},
      {0, " 10.000  30.000 -300.0  0.30  0  0",
       "body.dat, line 1, columns 16-22 (base temperature)"},
      {4, " 1.00 1.00 0.00",
       "body.dat, line 5, columns 11-15 (viscosity): 0.00 is not a model physics allows: it must "
       "be above 0 (a fluid that flows is viscous)"},
      {9, "  500.0  0.0 0.25 2.70", "body.dat, line 10, columns 8-12 (body conductivity): 0.0 is"},
      {9, " 2000.0  6.0 0.25 2.70", "body.dat, line 10, columns 1-7 (body temperature): 2000.0 is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement);
    const std::string message = refusal(model_with(c.line, c.replacement));
    EXPECT_TRUE(message.starts_with(c.expected)) << message;
  }
  // Without permeability the fluid's viscosity and heat capacity are not used.
  std::string impermeable = model_with(0, " 10.000  30.000  200.0  0.00  0  0");
  EXPECT_EQ(
      refusal(impermeable.replace(impermeable.find(" 1.00 1.00 1.00"), 15, " 1.00 1.00-1.00")),
      "(accepted)");
}

TEST(HeatCapacityCheck, AcceptsWhatARunCanUse) {
  EXPECT_EQ(refusal(model_with(99, "")), "(accepted)");
  // Without permeability the fluid carries nothing: its line may stay empty.
  std::string impermeable = model_with(0, " 10.000  30.000  200.0  0.00  0  0");
  EXPECT_EQ(refusal(impermeable.replace(impermeable.find(" 1.00 1.00 1.00"), 15, "")),
            "(accepted)");
  // A body's record is only read for a body.
  EXPECT_EQ(refusal(" 10.000  30.000  200.0  0.30  3  0\n   1\n 10.000  6.5 0.20 2.70\n"
                    " 1.00 1.00 1.00\n"),
            "(accepted)");
}

// Every model the project ships means physics.
TEST(AdmissibleValues, EveryShippedModelIsAccepted) {
  const std::filesystem::path source(KALDOR_SOURCE_DIR);
  for (const auto& folder : {source / "examples", source / "examples" / "validation"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".dat") continue;
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      EXPECT_EQ(refusal(text.str()), "(accepted)") << entry.path();
    }
  }
}

}  // namespace
}  // namespace kaldor
