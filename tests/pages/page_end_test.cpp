// What the end of a page does on each device: the console texts and waits, in order, and
// the files named after the page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "image_helpers.h"
#include "pages/page_output.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"
#include "recorded_page_output.h"
#include "test_folder.h"

namespace kaldor {
namespace {

// Each test sends its pages through the inherited session_, output_ and console_, and dir_ is the
// folder they land in, so the console text can be compared with exact paths.
class PageEndTest : public test::RecordedPageOutput {
 protected:
  // Pages go to the test's folder as t_NNN_<kind>.<ext>, or are only recorded.
  void use_console(bool write_files = true) { write_pages(dir_.path(), "t", write_files); }

  // Gives the full path as a string because the console names each written file by its folder and
  // name, and the expected texts are built from these calls.
  std::string file(const std::string& name) const { return (dir_.path() / name).string(); }

  // The page holds one line: PEN_UP_ORIGIN moves the origin to (1, 1) inch, and the pen then draws
  // 6 inches to the right from it before PEN_END_PLOT ends the page and triggers the page-end
  // behaviour under test.
  void draw_line_page(std::int32_t device, std::int32_t port) {
    plot_open(session_, PlotDevice(device, port));
    plot_font(session_);
    plot_pen(session_, 1.0F, 1.0F, PEN_UP_ORIGIN);
    plot_pen(session_, 6.0F, 0.0F, PEN_DOWN);
    plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  }

  test::TestFolder dir_{"kaldor_page_end_"};
};

// On the screen device the page end prints a ready message and waits, then writes the files, then
// waits a second time, so exactly two waits are counted.
TEST_F(PageEndTest, ScreenWaitsShowsThePageAndWaitsAgain) {
  use_console();
  session_.name_next_page("temperatures");
  draw_line_page(99, 99);
  EXPECT_EQ(console_text(),
            " READY TO DISPLAY OUTPUT.\n"
            " Please press <return> to continue.\n"
            " Page written: " +
                file("t_001_temperatures.png") + ", " + file("t_001_temperatures.svg") +
                "\n"
                " Press <return> to continue.\n");
  EXPECT_TRUE(std::filesystem::exists(file("t_001_temperatures.png")));
  EXPECT_TRUE(std::filesystem::exists(file("t_001_temperatures.svg")));
  EXPECT_EQ(last_page().kind, "temperatures");
  // Both waits were made.
  EXPECT_EQ(console_.waits(), 2);
}

// The name given by name_next_page applies to the next page only: the second page falls back to
// "page", and the numbers keep counting across names.
TEST_F(PageEndTest, PagesAreNumberedAndTheKindIsUsedOnce) {
  use_console();
  session_.name_next_page("streamlines");
  draw_line_page(93, 93);
  draw_line_page(93, 93);
  session_.name_next_page("velocities");
  draw_line_page(93, 93);
  for (const char* name : {"t_001_streamlines.png", "t_002_page.png", "t_003_velocities.svg"}) {
    EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
  }
  EXPECT_EQ(session_.page_count(), 3);
}

// The plotter writes its files first and only then asks for the next sheet; the HP-GL checked
// below is the whole file.
TEST_F(PageEndTest, PlotterWritesAndNamesItsFilesThenReportsCompletionAndWaits) {
  use_console();
  draw_line_page(20, 9600);
  EXPECT_EQ(console_text(), " Page written: " + file("t_001_page.hpgl") + ", " +
                                file("t_001_page.svg") +
                                "\n"
                                " PLOT COMPLETE. MOUNT NEXT PAGE.\n"
                                " Press <return> to continue.\n");
  const std::string hpgl = read_bytes(file("t_001_page.hpgl"));
  // The line runs from x = 1 inch to 1 + 6 = 7 inches at y = 1 inch; at 1016 plotter units per
  // inch these are 1016 and 7112.
  EXPECT_EQ(hpgl, "IN;SP1;PA;\nPU1016,1016;PD7112,1016;\nPU;SP0;\n");
}

// The printer writes its stream and a PNG preview and prints nothing more, so no wait is made.
TEST_F(PageEndTest, PrinterWritesWithoutWaiting) {
  use_console();
  draw_line_page(1, 0);
  EXPECT_EQ(console_text(),
            " Page written: " + file("t_001_page.prn") + ", " + file("t_001_page.png") + "\n");
  EXPECT_EQ(console_.waits(), 0);
}

// With writing turned off, the messages and waits of the screen page still happen, but no file
// appears and the "Page written" line is left out.
TEST_F(PageEndTest, WithoutFilesTheTextsAndWaitsStay) {
  use_console(false);
  draw_line_page(99, 99);
  EXPECT_EQ(console_text(),
            " READY TO DISPLAY OUTPUT.\n"
            " Please press <return> to continue.\n"
            " Press <return> to continue.\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

// Without a console the messages go to std::cout, which is captured here and given back its own
// buffer before anything is checked.
TEST_F(PageEndTest, WithoutConsoleMessagesGoToStandardOutputAndNothingWaits) {
  PlotOutputOptions options;
  options.write_files = false;
  output_.configure(options);
  std::ostringstream captured;
  std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
  plot_open(session_, PlotDevice(99, 99));
  plot_pen(session_, 1.0F, 1.0F, PEN_UP);
  plot_pen(session_, 1.0F, -1.0F, PEN_DOWN);
  // The line down to y = -1 leaves the page, so the page end reports one clipped vector before the
  // usual ready message.
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  // Port 7 is not one the screen device accepts, so opening fails with error #2 instead of
  // starting a page.
  plot_open(session_, PlotDevice(99, 7));
  std::cout.rdbuf(saved);
  EXPECT_EQ(captured.str(),
            " PLOT ERROR #5     1 CLIPPED VECTORS\n"
            " READY TO DISPLAY OUTPUT.\n"
            " PLOT ERROR #2 INVALID I/O PORT =      7\n");
}

// The folder is set after use_console, so configure replaces it with one that was never created;
// every device must raise PlotOutputError with the folder's path and the system's reason.
TEST_F(PageEndTest, UnwritableFolderIsReportedNotPassedOver) {
  use_console();
  PlotOutputOptions options;
  options.console = &console_;
  options.folder = dir_.path() / "missing";
  options.stem = "t";
  output_.configure(options);
  for (std::int32_t device : {99, 20, 1}) {
    // Cleared for each device so the check below sees only that device's text.
    console_.clear();
    try {
      draw_line_page(device, device == 99 ? 99 : 0);
      ADD_FAILURE() << "device " << device << ": no error for an unwritable folder";
    } catch (const PlotOutputError& error) {
      EXPECT_NE(std::string(error.what()).find((dir_.path() / "missing").string()),
                std::string::npos)
          << error.what();
      // The system's reason follows the name, as for the results file.
      const std::string what = error.what();
      EXPECT_EQ(what.substr(what.size() - std::strlen(": No such file or directory")),
                ": No such file or directory")
          << what;
    }
    EXPECT_EQ(console_text().find("Page written"), std::string::npos);
    // A failed page end leaves no plot open, so the next device's plot_open starts cleanly.
    EXPECT_FALSE(session_.plot_open());
  }
}

// With no folder set, the files go to the current directory, and the message names them without
// any folder prefix.
TEST_F(PageEndTest, FilesInTheCurrentDirectoryAreNamedWithoutAFolder) {
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  PlotOutputOptions options;
  options.console = &console_;
  options.stem = "run1";
  output_.configure(options);
  draw_line_page(1, 0);
  std::filesystem::current_path(saved);
  EXPECT_EQ(console_text(), " Page written: run1_001_page.prn, run1_001_page.png\n");
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "run1_001_page.prn"));
}

// A page output of its own writing `pages` pages on the device into folder: a frame, a
// title and a line that grows with the page's number.
void write_run_pages(const std::filesystem::path& folder, std::int32_t device, std::int32_t pages) {
  // Each call builds its own output, session and console, so runs on different threads share no
  // plotting state; errors go to a stream nobody reads.
  PageOutput output;
  PlotSession session(output);
  PlotOutputOptions options;
  options.folder = folder;
  options.stem = "run";
  std::ostringstream ignored;
  options.errors = &ignored;
  test::RecordingConsole console;
  options.console = &console;
  output.configure(options);
  for (std::int32_t n = 1; n <= pages; ++n) {
    plot_open(session, PlotDevice(device, device == 99 ? 99 : 0));
    plot_font(session);
    plot_pen(session, 1.0F, 1.0F, PEN_UP_ORIGIN);
    plot_pen(session, 6.0F, 0.0F, PEN_DOWN);
    plot_pen(session, 6.0F, 4.0F, PEN_DOWN);
    plot_text(session, 0.5F, 4.2F, 0.14F, "PAGE ", 0.0F, 5);
    plot_number(session, CONTINUE, CONTINUE, 0.14F, static_cast<float>(n), 0.0F, -1);
    plot_pen(session, 0.0F, 0.0F, PEN_UP);
    // The line's length grows with the page number, so the three pages differ from one another.
    plot_pen(session, static_cast<float>(n), 2.0F, PEN_DOWN);
    plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
  }
}

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Byte-for-byte equality shows that concurrent runs neither mix their pages nor carry counters
// over from one run into another.
TEST(PageFiles, RunsOnSeveralThreadsWriteTheFilesEachWritesAlone) {
  // One run alone, then four at once on their own threads: every page file of every run is
  // the same, byte for byte, as the lone run's; the SVG group ids count the run's own pages.
  test::TestFolder dir("kaldor_page_threads_");
  for (const std::int32_t device : {99, 20, 1}) {
    SCOPED_TRACE(device);
    const std::filesystem::path alone = dir.path() / ("alone_" + std::to_string(device));
    std::filesystem::create_directories(alone);
    write_run_pages(alone, device, 3);
    std::vector<std::thread> runs;
    for (std::int32_t k = 0; k < 4; ++k) {
      const std::filesystem::path folder =
          dir.path() / ("thread_" + std::to_string(device) + "_" + std::to_string(k));
      std::filesystem::create_directories(folder);
      // folder and device are captured by value because folder is a fresh variable in each pass of
      // the loop.
      runs.emplace_back([folder, device] { write_run_pages(folder, device, 3); });
    }
    for (std::thread& run : runs) run.join();
    std::int32_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(alone)) {
      const std::string expected = file_bytes(entry.path());
      for (std::int32_t k = 0; k < 4; ++k) {
        const std::filesystem::path other =
            dir.path() / ("thread_" + std::to_string(device) + "_" + std::to_string(k)) /
            entry.path().filename();
        EXPECT_TRUE(file_bytes(other) == expected) << other;
      }
      ++compared;
    }
    // Three pages, each with two files, give six compared entries for every device.
    EXPECT_EQ(compared, 6);  // three pages of two files each
  }
  // Screen page n carries group id 6n - 4, plotter page n 5n - 4.
  EXPECT_NE(file_bytes(dir.path() / "alone_99" / "run_002_page.svg").find("<g id=\"surface8\">"),
            std::string::npos);
  // Plotter page 3 carries id 5 x 3 - 4 = 11, and screen page 2 above carries 6 x 2 - 4 = 8.
  EXPECT_NE(file_bytes(dir.path() / "alone_20" / "run_003_page.svg").find("<g id=\"surface11\">"),
            std::string::npos);
}

}  // namespace
}  // namespace kaldor
