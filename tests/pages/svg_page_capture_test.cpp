// A page captured in memory is the page output's SVG page file of the same page, byte for
// byte and by name, on every device with SVG pages; and the names of page files.
#include "pages/svg_page_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pages/page_names.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"
#include "recorded_page_output.h"
#include "test_folder.h"
#include "test_page.h"

namespace kaldor {
namespace {

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A page of a few lines, its size and place on the page from `seed`.
void draw_small_page(PlotSession& session, std::int32_t device, float seed) {
  plot_open(session, PlotDevice(device, test_port(device)));
  plot_font(session);
  plot_pen(session, 1.0F, 1.0F, PEN_UP_ORIGIN);
  plot_pen(session, seed, 0.5F, PEN_DOWN);
  plot_pen(session, seed, 2.0F + seed / 4.0F, PEN_DOWN);
  plot_text(session, 0.5F, 3.0F, 0.14F, "PAGE", 0.0F, 4);
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

class SvgPageCaptureTest : public test::RecordedPageOutput {
 protected:
  test::TestFolder dir_{"kaldor_svg_capture_"};
};

TEST_F(SvgPageCaptureTest, HoldsThePageFileOfTheSamePage) {
  // One run's pages, one after another: some pages on the device, then the page compared.
  struct Case {
    std::int32_t device;
    std::int32_t before;  // pages drawn before the page compared
    const char* kind;
  };
  const Case cases[] = {
      {DEVICE_COLOUR_SCREEN, 0, "temperatures"}, {DEVICE_COLOUR_SCREEN, 5, "heatflow"},
      {DEVICE_MONO_SCREEN, 2, "velocities"},     {DEVICE_PLOTTER_SMALL, 1, "streamlines"},
      {DEVICE_PLOTTER_LARGE, 3, "history"},      {DEVICE_COLOUR_SCREEN, 0, ""},
  };
  write_pages(dir_.path(), "t");
  for (const Case& c : cases) {
    for (std::int32_t p = 0; p < c.before; ++p) {
      draw_small_page(session_, c.device, static_cast<float>(p));
    }
    session_.name_next_page(c.kind);
    draw_small_page(session_, c.device, 4.5F);
    const std::int32_t number = output_.page_count();
    SCOPED_TRACE("device " + std::to_string(c.device) + ", page " + std::to_string(number));

    SvgPageCapture capture(number);
    PlotSession session(capture);
    session.name_next_page(c.kind);
    draw_small_page(session, c.device, 4.5F);
    const std::string name = capture.file_name("t");
    EXPECT_EQ(name, page_file_name("t", number, c.kind, "svg"));
    ASSERT_TRUE(std::filesystem::exists(dir_.path() / name)) << name;
    EXPECT_EQ(capture.svg(), file_text(dir_.path() / name));
  }
}

TEST_F(SvgPageCaptureTest, KeepsThePlottingLayersWordsInOrder) {
  SvgPageCapture capture(1);
  EXPECT_TRUE(capture.svg().empty());
  capture.message(" PLOT ERROR 1");
  capture.note("the page leaves something out");
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{" PLOT ERROR 1", "the page leaves something out"}));
}

TEST(PageFileName, NamesAPageByItsNumberAndKind) {
  struct Case {
    const char* stem;
    std::int32_t number;
    const char* kind;
    const char* extension;
    const char* name;
  };
  for (const Case& c : {
           Case{"body", 1, "temperatures", "svg", "body_001_temperatures.svg"},
           Case{"body", 42, "heatflow", "png", "body_042_heatflow.png"},
           Case{"run", 999, "history", "hpgl", "run_999_history.hpgl"},
           Case{"run", 1000, "velocities", "svg", "run_1000_velocities.svg"},
           Case{"kaldor", 3, "", "prn", "kaldor_003_page.prn"},
       }) {
    EXPECT_EQ(page_file_name(c.stem, c.number, c.kind, c.extension), c.name);
  }
}

}  // namespace
}  // namespace kaldor
