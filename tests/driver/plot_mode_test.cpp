// Plot mode over a results file: the four questions for every block, the contour-interval
// defaults that replace an answer of 0, and the conductivity typed in thousandths.
#include "driver/plot_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/errors.h"
#include "driver/model_header.h"
#include "driver/results_file.h"
#include "plots/result_plots.h"
#include "plotting/page_record.h"
#include "plotting/plot_session.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

// The printer: its pages end without waiting for Enter, so every answer line is the dialogue's.
constexpr std::int32_t PRINTER = 1;
constexpr std::int32_t PRN_PORT = 0;

class PlotMode : public ::testing::Test {
 protected:
  void TearDown() override {
    PlotOutputOptions quiet;
    quiet.write_files = false;
    configure_plot_output(quiet);
  }

  // A results file of `blocks` intervals of a 3 km by 6 km section whose temperature grows
  // by 10 degrees a row and whose stream function turns one cell.
  std::string results_file(std::int32_t blocks) {
    ModelHeader header;
    header.section_depth = 3.0F;
    header.section_width = 6.0F;
    header.base_temperature = 300.0F;
    header.permeability = 1.0F;
    header.anomaly_kind = 3;
    header.layer_count = 1;
    header.layer_base_depth(1) = 3.0F;
    header.layer_conductivity(1) = 6.0F;
    header.layer_capacity_a(1) = 0.25F;
    header.layer_capacity_b(1) = 2.6F;
    header.fluid_capacity_a = 1.0F;
    header.fluid_capacity_b = 1.0F;
    header.viscosity = 1.0F;
    Field temperature;
    Field stream_function;
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
        temperature(i, j) = 10.0F * static_cast<float>(j - 1);
        const bool inside = i > 1 && i < GRID_NODES && j > 1 && j < GRID_NODES;
        stream_function(i, j) = inside ? -0.003F * static_cast<float>((i - 1) * (31 - i)) *
                                             static_cast<float>((j - 1) * (31 - j)) / 225.0F
                                       : 0.0F;
      }
    }
    const std::string name = (folder_ / "old.res").string();
    std::ofstream out;
    start_results_file(out, name, header);
    write_interval_count(out, blocks);
    for (std::int32_t k = 1; k <= blocks; ++k) {
      write_interval_block(out, 250.0F * static_cast<float>(k), temperature, stream_function);
    }
    return name;
  }

  // Runs plot mode on `file` with the answers that follow its name; returns the console.
  std::string run(const std::string& file, const std::string& answers) {
    std::istringstream in(file + "\n" + answers);
    std::ostringstream out;
    Console console(in, out, false);
    PlotOutputOptions options;
    options.console = &console;
    options.write_files = false;
    configure_plot_output(options);
    AnswerReader reader(console);
    run_plot_mode(reader, dialogue_, model_, [](const std::string&) {});
    return out.str();
  }

  static std::int32_t occurrences(const std::string& text, const std::string& part) {
    std::int32_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }

  test::TestFolder folder_{"kaldor_plot_mode_"};
  DialogueState dialogue_;
  ModelState model_;
};

TEST_F(PlotMode, AsksTheFourQuestionsForEveryBlockAndTakesTheConductivityInThousandths) {
  dialogue_.device = PRINTER;
  dialogue_.port = PRN_PORT;
  const std::string shown = run(results_file(3),
                                "0\n0\n0\n0\n"
                                "0\n0\n1\n0\n"
                                "0\n0\n0\n1\n6.0\n");
  for (const char* question :
       {" Do you want temperature contours plotted?", " Do you want stream lines plotted?",
        " Do you want velocities plotted?", " Do you want surface heat flow plotted?"}) {
    EXPECT_EQ(occurrences(shown, question), 3) << question;
  }
  EXPECT_FLOAT_EQ(dialogue_.model_time, 750.0F);
  EXPECT_FLOAT_EQ(dialogue_.contour_interval, 6.0F);

  // The last page is the heat flow of block 3, drawn with a surface conductivity of 0.006:
  // the same page the run draws with the top layer's converted conductivity.
  const std::string page = to_text(last_page());
  plot_surface_heat_flow(model_.temperature, model_.section_width, model_.dz,
                         model_.layer_conductivity(1), 750.0F, PRN_PORT, PRINTER);
  EXPECT_FLOAT_EQ(model_.layer_conductivity(1), 0.006F);
  EXPECT_EQ(page, to_text(last_page()));
}

TEST_F(PlotMode, AnIntervalOfZeroDrawsIsothermsEvery100AndStreamLinesEvery001) {
  dialogue_.device = PRINTER;
  dialogue_.port = PRN_PORT;
  struct Case {
    const char* answers;
    float interval;
  };
  const Case cases[] = {{"1\n0\n0\n0\n0\n", 100.0F}, {"0\n1\n0\n0\n0\n", 0.01F}};
  for (const Case& c : cases) {
    run(results_file(1), c.answers);
    EXPECT_FLOAT_EQ(dialogue_.contour_interval, c.interval);
    const std::string page = to_text(last_page());
    const AnomalyShape anomaly = anomaly_shape(model_);
    if (c.interval == 100.0F) {
      plot_temperature_contours(model_.temperature, 250.0F, model_.section_depth,
                                model_.section_width, 100.0F, PRN_PORT, PRINTER, anomaly);
    } else {
      plot_stream_lines(model_.stream_function, 250.0F, model_.section_depth, model_.section_width,
                        0.01F, PRN_PORT, PRINTER, anomaly);
    }
    EXPECT_EQ(page, to_text(last_page())) << c.answers;
  }
}

TEST_F(PlotMode, AFileThatEndsEarlyIsReportedAfterTheCompleteBlocks) {
  const std::string name = results_file(2);
  std::string text;
  {
    std::ifstream in(name);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  std::ofstream(name) << text.substr(0, text.size() - 200);
  std::string shown;
  try {
    shown = run(name, "0\n0\n0\n0\n0\n0\n0\n0\n");
    FAIL() << "a broken-off file was read to its end";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("old.res"), std::string::npos) << e.what();
  }
  EXPECT_FLOAT_EQ(dialogue_.model_time, 250.0F);  // block 1 was read and offered
}

}  // namespace
}  // namespace kaldor
