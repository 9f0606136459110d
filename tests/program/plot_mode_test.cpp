// Plot mode over a results file: the four questions for every block, the contour-interval
// defaults that replace an answer of 0, and the conductivity typed in thousandths.
#include "program/plot_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "formats/model_header.h"
#include "formats/results_file.h"
#include "header_text.h"
#include "plots/result_plots.h"
#include "plotting/page_record.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

// The printer: its pages end without waiting for Enter, so every answer line is the dialogue's.
const PlotDevice PRINTER(DEVICE_PRINTER, 0);

class PlotMode : public test::RecordedPages {
 protected:
  void SetUp() override {
    test::RecordedPages::SetUp();
    dialogue_.output = PRINTER;
  }

  // A results file of `blocks` intervals of a 3 km by 6 km section whose temperature grows
  // by 10 degrees a row and whose stream function turns one cell.
  std::string results_file(std::int32_t blocks) {
    const ModelHeader header = test::read_header(
        "  3.000   6.000  300.0  1.00  3  0\n"
        "   1\n"
        "  3.000  6.0 0.25 2.60\n"
        " 1.00 1.00 1.00\n");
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
      write_interval_block(out, 250.0F * static_cast<float>(k),
                           Fields{temperature, stream_function});
    }
    return name;
  }

  // Runs plot mode on `file` with the answers that follow its name; returns the console.
  std::string run(const std::string& file, const std::string& answers) {
    std::istringstream in(file + "\n" + answers);
    out_.str("");
    Console console(in, out_, false);
    AnswerReader reader(console);
    run_plot_mode(reader, session_, dialogue_, model_, [](const std::string&) {});
    return out_.str();
  }

  // The last page, which must hold lines, and the same page drawn again by `draw`.
  template <typename Draw>
  void expect_last_page_is(Draw draw) {
    const PageRecord page = last_page();
    EXPECT_FALSE(page.strokes.empty());
    draw();
    EXPECT_EQ(to_text(page), to_text(last_page()));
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
  std::ostringstream out_;
};

TEST_F(PlotMode, AsksTheFourQuestionsForEveryBlockAndTakesTheConductivityInThousandths) {
  const std::string shown = run(results_file(3),
                                "0\n0\n0\n0\n"
                                "0\n0\n1\n0\n"
                                "0\n0\n0\n1\n6.0\n");
  for (const char* question :
       {" Do you want temperature contours plotted?", " Do you want stream lines plotted?",
        " Do you want velocities plotted?", " Do you want surface heat flow plotted?"}) {
    EXPECT_EQ(occurrences(shown, question), 3) << question;
  }
  // The last page is the heat flow of block 3 (750 years), drawn with a surface conductivity
  // of 0.006: the same page the run draws with the top layer's converted conductivity.
  EXPECT_FLOAT_EQ(model_.layers.layer_conductivity(1), 0.006F);
  expect_last_page_is([&] {
    plot_surface_heat_flow(session_, model_.fields.temperature, 750.0F, model_.section,
                           model_.layers.layer_conductivity(1), PRINTER);
  });
}

TEST_F(PlotMode, AnIntervalOfZeroDrawsIsothermsEvery100AndStreamLinesEvery001) {
  struct Case {
    const char* answers;
    float interval;
  };
  const Case cases[] = {{"1\n0\n0\n0\n0\n", 100.0F}, {"0\n1\n0\n0\n0\n", 0.01F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    run(results_file(1), c.answers);
    expect_last_page_is([&] {
      if (c.interval == 100.0F) {
        plot_temperature_contours(session_, model_.fields.temperature, 250.0F, model_.section,
                                  100.0F, PRINTER, model_.anomaly);
      } else {
        plot_stream_lines(session_, model_.fields.stream_function, 250.0F, model_.section, 0.01F,
                          PRINTER, model_.anomaly);
      }
    });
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
  try {
    run(name, "0\n0\n0\n0\n0\n0\n0\n0\n");
    FAIL() << "a broken-off file was read to its end";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("old.res"), std::string::npos) << e.what();
  }
  // Block 1 was read and offered; block 2 was not.
  EXPECT_EQ(occurrences(out_.str(), " Do you want temperature contours plotted?"), 1);
}

}  // namespace
}  // namespace kaldor
